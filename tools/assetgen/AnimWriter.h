// Builds animated node files (.csb): nodes, named frame ranges and keyed tracks, written as JSON.
#pragma once
#include <string>
#include <vector>

namespace ag {

// Gathers nodes, ranges and keys through separate calls and keeps them in call order until json()
// checks the frames and writes them out, leaving the builder unchanged.
class AnimBuilder {
  public:
    explicit AnimBuilder(std::string frameList);
    void node(const std::string& name, const std::string& sprite, double x = 0, double y = 0,
              double scale = 1, int z = 0, bool visible = true, const std::string& parent = "");
    void range(const std::string& name, int start, int end);
    void duration(int frames) { mDuration = frames; }

    void sprite(const std::string& node, int frame, const std::string& spriteName);
    void position(const std::string& node, int frame, double x, double y, bool tween = true);
    void scale(const std::string& node, int frame, double s, bool tween = true);
    void visible(const std::string& node, int frame, bool v);

    std::string json() const;

  private:
    // Serves all four properties: only the member that matches the track's property is written,
    // and the others keep their defaults.
    struct Key {
        int frame;
        std::string sprite;
        double x = 0, y = 0, s = 1;
        bool v = true;
    };
    // A track is identified by node and property together. Its keys stay unsorted here, since
    // json() sorts a copy.
    struct Track {
        std::string node, property;
        bool tween = false;
        std::vector<Key> keys;
    };
    struct Node {
        std::string name, parent, sprite;
        double x, y, scale;
        int z;
        bool visible;
    };
    Track& track(const std::string& node, const std::string& property);
    std::string mFrameList;
    std::vector<Node> mNodes;
    std::vector<std::pair<std::string, std::pair<int, int>>> mRanges;
    std::vector<Track> mTracks;
    // The frame count, so the last usable frame is one less.
    int mDuration = 0;
};

} // namespace ag
