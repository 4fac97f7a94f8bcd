// Bullet: creation from the tank type, the flight step and the hit test.
#include "battle/Bullet.h"

#include "battle/TankTable.h"
#include "data/GameData.h"
#include "engine/io/Log.h"
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include <cmath>

mf::Ref<Bullet> Bullet::createBullet(int type) {
    return mf::createWithInit<Bullet>(type);
}

bool Bullet::init(int type) {
    if (!mf::Node::init()) return false;
    const game::TankInfo* info = game::tankInfo(type);
    if (!info) {
        mf::log("Bullet: no tank type %d (types are 0..%d)", type, game::kTankTypes - 1);
        return false;
    }
    mTankBulletHurt = GameData::getInstance()->getTankHurt(type);
    mTankBulletType = type;
    addChild(mf::Sprite::create(info->bulletPicture));
    return true;
}

void Bullet::flyTowards(mf::Vec2 target) {
    const float bx = getPositionX(), by = getPositionY();
    const float dx = std::abs(target.x - bx), dy = std::abs(target.y - by);
    // Straight above or below its target the line is vertical: no vertical move until the target
    // moves (and no division by zero).
    const bool vertical = dy != 0 && dx == 0;
    const float rise = dy == 0 ? game::kBulletStep : (vertical ? 0 : game::kBulletStep * dy / dx);
    if (std::abs(bx - target.x) > game::kBulletStep)
        setPositionX(bx <= target.x ? bx + game::kBulletStep : bx - game::kBulletStep);
    if (!vertical && std::abs(by - (target.y + game::kBulletSettleHigh)) > rise)
        setPositionY(by <= target.y + game::kBulletSettleLow ? by + rise : by - rise);
}

bool Bullet::hits(mf::Vec2 monster) const {
    const game::TankInfo& info = game::kTanks[static_cast<size_t>(mTankBulletType)];
    const float x = getPositionX(), y = getPositionY();
    // Closed intervals: boxes that only touch count as a hit.
    return x - info.hitHalfWidth <= monster.x + game::kMonsterHitHalfWidth &&
           monster.x - game::kMonsterHitHalfWidth <= x + info.hitHalfWidth &&
           y - info.hitHalfHeight <= monster.y + game::kMonsterHitHalfHeight &&
           monster.y - game::kMonsterHitHalfHeight <= y + info.hitHalfHeight;
}

void Bullet::dumpFields(nlohmann::json& fields) const {
    fields["mTankBulletHurt"] = mTankBulletHurt;
    fields["mTankBulletType"] = mTankBulletType;
}
