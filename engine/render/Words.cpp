// Words from numbers and from text tables, with the checked lookup.
#include "engine/render/Words.h"

#include "engine/io/Log.h"

namespace mf {

Words Words::number(long long n) {
    Words w;
    w.mText = std::to_string(n);
    return w;
}

Words TextTable::operator[](size_t key) const {
    if (key >= mTexts.size()) {
        log("texts: no text for key %zu (the table holds %zu)", key, mTexts.size());
        return {};
    }
    return Words(mTexts[key]);
}

} // namespace mf
