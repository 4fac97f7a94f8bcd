// Animated node file parser: the documented layout is read whole; each kind of fault is refused by name.
#include "engine/anim/AnimFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace mf;
using nlohmann::json;

namespace {

// The documented example, plus a nested node, so every table case is one change away from a good file.
json goodFile() {
    // The cases below reach entries by index, so the order matters: Body, Arm and Shadow are nodes
    // 0, 1 and 2, and the tracks are 0 to 3. Adding or moving an entry means going through the
    // indices in the fault table. A duration of 48 makes 47 the last frame, which D2 and Arm's
    // only key both touch.
    return json::parse(R"({
      "format": "moatfall-anim", "version": 1,
      "frameLists": ["csb/enemy1/1.plist"],
      "nodes": [
        {"name": "Body", "parent": "", "sprite": "enemy1-d1-0.png", "x": 0, "y": 0, "scale": 1.0, "z": 0, "visible": true},
        {"name": "Arm", "parent": "Body", "sprite": "enemy1-arm.png", "x": 12.5, "y": -3, "scale": 0.5, "z": -1},
        {"name": "Shadow", "visible": false}
      ],
      "duration": 48,
      "animations": [{"name": "D1", "start": 0, "end": 23}, {"name": "D2", "start": 24, "end": 47}],
      "tracks": [
        {"node": "Body", "property": "sprite",
         "keys": [{"frame": 0, "value": "enemy1-d1-0.png"}, {"frame": 6, "value": "enemy1-d1-1.png"}]},
        {"node": "Body", "property": "position", "tween": true,
         "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 12, "value": [0, 4]}]},
        {"node": "Arm", "property": "scale", "keys": [{"frame": 47, "value": 2}]},
        {"node": "Shadow", "property": "visible", "keys": [{"frame": 24, "value": true}]}
      ]
    })");
}

TEST(AnimFileParser, ReadsTheDocumentedLayout) {
    std::string error;
    // The document is turned back into text first, so the test goes through the JSON reading as
    // well as the checks on the layout.
    auto data = parseAnimFile(goodFile().dump(), error);
    // The result is dereferenced from here on, so a refusal must end the test, and the parser's
    // own message says why.
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->frameLists, std::vector<std::string>{"csb/enemy1/1.plist"});
    EXPECT_EQ(data->duration, 48);
    ASSERT_EQ(data->nodes.size(), 3u);
    const AnimNodeDesc& arm = data->nodes[1];
    EXPECT_EQ(arm.name, "Arm");
    EXPECT_EQ(arm.parent, "Body");
    // Names are resolved to positions in the node list: Arm's parent is Body, which is entry 0.
    EXPECT_EQ(arm.parentIndex, 0);
    EXPECT_EQ(arm.position, Vec2(12.5f, -3));
    EXPECT_FLOAT_EQ(arm.scale, 0.5f);
    EXPECT_EQ(arm.z, -1);
    EXPECT_TRUE(arm.visible); // absent keys take their defaults
    const AnimNodeDesc& shadow = data->nodes[2];
    // Shadow has no parent key at all, which counts the same as being at the top of the tree, and
    // -1 marks that.
    EXPECT_EQ(shadow.parentIndex, -1);
    EXPECT_TRUE(shadow.sprite.empty());
    EXPECT_FALSE(shadow.visible);

    ASSERT_NE(data->findAnimation("D2"), nullptr);
    EXPECT_EQ(data->findAnimation("D2")->start, 24);
    EXPECT_EQ(data->findAnimation("D2")->end, 47);
    // An unknown name gives null and no error, so callers have to test the pointer.
    EXPECT_EQ(data->findAnimation("D3"), nullptr);

    ASSERT_EQ(data->tracks.size(), 4u);
    EXPECT_EQ(data->tracks[0].property, AnimProperty::Sprite);
    EXPECT_EQ(data->tracks[0].keys[1].sprite, "enemy1-d1-1.png");
    EXPECT_TRUE(data->tracks[1].tween);
    EXPECT_EQ(data->tracks[1].keys[1].position, Vec2(0, 4));
    // Tracks keep the order of the file and refer to nodes by index: the third one names Arm,
    // which is node 1.
    EXPECT_EQ(data->tracks[2].nodeIndex, 1);
    // Without a tween key a track holds its values from key to key.
    EXPECT_FALSE(data->tracks[2].tween);
    EXPECT_FLOAT_EQ(data->tracks[2].keys[0].scale, 2);
    EXPECT_EQ(data->tracks[3].nodeIndex, 2);
    EXPECT_TRUE(data->tracks[3].keys[0].visible);
}

TEST(AnimFileParser, OptionalListsMayBeAbsent) {
    // Both keys are removed in one document, and the result must be empty lists with no error.
    json doc = goodFile();
    doc.erase("frameLists");
    doc.erase("tracks");
    std::string error;
    auto data = parseAnimFile(doc.dump(), error);
    ASSERT_TRUE(data) << error;
    EXPECT_TRUE(data->frameLists.empty());
    EXPECT_TRUE(data->tracks.empty());
}

TEST(AnimFileParser, RefusesFaultsNamingTheEntry) {
    // One fault: change spoils a good document, and every piece in inError must appear in the
    // message. Pieces are matched separately, so the wording between them is free, while the
    // entry's path and the reason are both pinned.
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        std::vector<std::string> inError;
    };
    // Each limit is tried just past its edge, such as 48 where 47 is the last frame. The huge
    // duration is the largest unsigned 64-bit number, which would turn negative if it were
    // narrowed to a signed type before the range check. The doubled sprite track still carries
    // position values, so its expected message also requires that the duplicate is noticed before
    // the keys are judged.
    const Case cases[] = {
        {"not an object",
         [](json& d) {
             // The array is built explicitly so that the document stays valid JSON and only its
             // outermost type is wrong.
             d = json::array({1, 2});
         },
         {"not a JSON object"}},
        {"no format", [](json& d) { d.erase("format"); }, {"missing \"format\""}},
        {"other format", [](json& d) { d["format"] = "other"; }, {"\"format\" is 'other'"}},
        {"other version", [](json& d) { d["version"] = 2; }, {"\"version\""}},
        {"no nodes", [](json& d) { d.erase("nodes"); }, {"missing \"nodes\""}},
        {"nodes not a list", [](json& d) { d["nodes"] = json::object(); }, {"\"nodes\" is not an array"}},
        {"no duration", [](json& d) { d.erase("duration"); }, {"missing \"duration\""}},
        {"zero duration", [](json& d) { d["duration"] = 0; }, {"\"duration\" is outside"}},
        {"fractional duration",
         [](json& d) { d["duration"] = 47.5; },
         {"\"duration\" is not a whole number"}},
        {"huge duration",
         [](json& d) { d["duration"] = 18446744073709551615ull; },
         {"\"duration\" is outside"}},
        {"no animations", [](json& d) { d.erase("animations"); }, {"missing \"animations\""}},
        {"frame list not a name", [](json& d) { d["frameLists"][0] = 3; }, {"frameLists[0]"}},
        {"node without name", [](json& d) { d["nodes"][1].erase("name"); }, {"nodes[1]", "missing \"name\""}},
        {"node not an object", [](json& d) { d["nodes"][2] = "Shadow"; }, {"nodes[2]", "not an object"}},
        {"two nodes, one name",
         [](json& d) { d["nodes"][2]["name"] = "Body"; },
         {"nodes[2]", "a second node"}},
        {"parent later in the list",
         [](json& d) { d["nodes"][0]["parent"] = "Shadow"; },
         {"nodes[0]", "parent 'Shadow' is not an earlier node"}},
        {"unknown parent", [](json& d) { d["nodes"][1]["parent"] = "Leg"; }, {"nodes[1]", "'Leg'"}},
        {"x not a number", [](json& d) { d["nodes"][1]["x"] = "12"; }, {"nodes[1]", "\"x\" is not a number"}},
        {"z fractional", [](json& d) { d["nodes"][1]["z"] = 0.5; }, {"nodes[1]", "\"z\""}},
        {"visible not a boolean", [](json& d) { d["nodes"][0]["visible"] = 1; }, {"nodes[0]", "\"visible\""}},
        {"sprite not a string", [](json& d) { d["nodes"][0]["sprite"] = 7; }, {"nodes[0]", "\"sprite\""}},
        {"range end past the duration",
         [](json& d) { d["animations"][1]["end"] = 48; },
         {"animations[1]", "\"end\" is outside 0..47"}},
        {"range negative start",
         [](json& d) { d["animations"][0]["start"] = -1; },
         {"animations[0]", "\"start\""}},
        {"range backwards",
         [](json& d) {
             // Both frames lie inside 0..47, so the range check passes and only the comparison of
             // start with end can refuse them.
             d["animations"][0]["start"] = 10;
             d["animations"][0]["end"] = 9;
         },
         {"animations[0]", "'D1' starts after it ends"}},
        {"range without end",
         [](json& d) { d["animations"][0].erase("end"); },
         {"animations[0]", "missing \"end\""}},
        {"two ranges, one name",
         [](json& d) { d["animations"][1]["name"] = "D1"; },
         {"animations[1]", "second"}},
        {"track of an unknown node",
         [](json& d) { d["tracks"][2]["node"] = "Leg"; },
         {"tracks[2]", "unknown node 'Leg'"}},
        {"unknown property",
         [](json& d) { d["tracks"][2]["property"] = "rotation"; },
         {"tracks[2]", "unknown property 'rotation'"}},
        {"sprite track on a plain node",
         [](json& d) {
             // The value is changed along with the property. Left as true it would be a fault of
             // its own, while a proper frame name leaves Shadow's lack of a sprite as the only
             // thing wrong.
             d["tracks"][3]["property"] = "sprite";
             d["tracks"][3]["keys"][0]["value"] = "x.png";
         },
         {"tracks[3]", "node without a sprite"}},
        {"two tracks, one property",
         [](json& d) { d["tracks"][1]["property"] = "sprite"; },
         {"tracks[1]", "a second 'sprite' track for 'Body'"}},
        {"no keys", [](json& d) { d["tracks"][0]["keys"] = json::array(); }, {"tracks[0]", "\"keys\""}},
        {"key past the duration",
         [](json& d) { d["tracks"][2]["keys"][0]["frame"] = 48; },
         {"tracks[2].keys[0]", "\"frame\" is outside 0..47"}},
        {"two keys on one frame",
         [](json& d) { d["tracks"][0]["keys"][1]["frame"] = 0; },
         {"tracks[0].keys[1]", "frame 0 does not follow frame 0"}},
        {"keys descending",
         [](json& d) { d["tracks"][1]["keys"][0]["frame"] = 20; },
         {"tracks[1].keys[1]", "frame 12 does not follow frame 20"}},
        {"key without value",
         [](json& d) { d["tracks"][0]["keys"][0].erase("value"); },
         {"tracks[0].keys[0]", "missing \"value\""}},
        {"sprite value not a name",
         [](json& d) { d["tracks"][0]["keys"][1]["value"] = 3; },
         {"tracks[0].keys[1]", "frame name"}},
        {"position value a number",
         [](json& d) { d["tracks"][1]["keys"][0]["value"] = 4; },
         {"tracks[1].keys[0]", "[x, y]"}},
        {"position value of three",
         [](json& d) {
             // The braces become a JSON array of three numbers: each is fine by itself, and the
             // length is the fault.
             d["tracks"][1]["keys"][0]["value"] = {1, 2, 3};
         },
         {"tracks[1].keys[0]", "[x, y]"}},
        {"position holding a string",
         [](json& d) {
             // This also becomes an array, of the right length, so the parser has to look at each
             // element and name the second one by its index.
             d["tracks"][1]["keys"][1]["value"] = {1, "2"};
         },
         {"tracks[1].keys[1]", "value[1]"}},
        {"scale value a string",
         [](json& d) { d["tracks"][2]["keys"][0]["value"] = "2"; },
         {"tracks[2].keys[0]", "\"value\" is not a number"}},
        {"visible value a number",
         [](json& d) { d["tracks"][3]["keys"][0]["value"] = 1; },
         {"tracks[3].keys[0]", "true or false"}},
        {"tween not a boolean", [](json& d) { d["tracks"][1]["tween"] = "yes"; }, {"tracks[1]", "\"tween\""}},
    };
    for (const Case& c : cases) {
        // Every case starts from a new copy, so no change leaks into the next one.
        json doc = goodFile();
        c.change(doc);
        std::string error;
        // An expectation and not an assertion, so one case that is wrongly accepted does not hide
        // the results of the rest.
        EXPECT_FALSE(parseAnimFile(doc.dump(), error)) << c.what;
        for (const std::string& part : c.inError)
            EXPECT_NE(error.find(part), std::string::npos)
                << c.what << ": '" << error << "' lacks '" << part << "'";
    }
}

TEST(AnimFileParser, RefusesTextThatIsNotJsonWithItsPosition) {
    // These cases are raw text, because a json object cannot hold most of these faults: they have
    // to be met while the text is being read.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> inError;
    };
    // Indented output puts the document on many lines, so the half that is kept ends somewhere in
    // the middle. The expected message therefore asks for a line without fixing its number.
    std::string cut = goodFile().dump(1);
    const Case cases[] = {
        {"empty", "", {"line 1"}},
        {"cut short", cut.substr(0, cut.size() / 2), {"line"}},
        {"trailing comma", "{\"format\": \"moatfall-anim\",\n \"version\": 1,\n}", {"line 3, column 1"}},
        {"bad UTF-8", "{\"format\": \"\xff\"}", {"line 1"}},
        {"huge number",
         R"({"format": "moatfall-anim", "version": 1, "duration": 1e999})",
         {"number overflow", "1e999"}},
        {"absurd nesting", std::string(100000, '['), {"nesting deeper than"}},
        {"nesting inside strings is text",
         "{\"format\": \"" + std::string(100, '[') + "\"}",
         {"\"format\" is '[["}},
    };
    for (const Case& c : cases) {
        // The message starts empty for each case, so a piece found in it cannot come from an
        // earlier one.
        std::string error;
        EXPECT_FALSE(parseAnimFile(c.text, error)) << c.what;
        for (const std::string& part : c.inError)
            EXPECT_NE(error.find(part), std::string::npos)
                << c.what << ": '" << error << "' lacks '" << part << "'";
    }
}

} // namespace
