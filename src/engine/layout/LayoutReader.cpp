/*
 * Turns a JSON layout into a tree of nodes and an optional timeline. read() finds and loads the
 * file, then parse() checks the document and walks it from "root" with readNode(), which recurses
 * into children while a shared Context collects nodes by id. The timeline is read last, because
 * its tracks are bound to nodes of the finished tree by path or id. A fault in a single member,
 * child, track or key costs only that part, while a fault in the document as a whole goes through
 * failed(), which returns an empty node and raises the failure count.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/services/Files.h"
#include "engine/services/WholeFile.h"

#include <rapidjson/document.h>

#include <map>
#include <optional>

namespace engine {

namespace {

using Value = rapidjson::Value;

constexpr const char* kTag = "Layout";
// Nodes nest at most this deep; a deeper file is refused whole (real layouts use a handful).
constexpr int kMaxNodeDepth = 64;

// Raised only by failed(), so a layout that merely lost a child, a member or a track is not
// counted.
uint64_t failedReads = 0;

// Reading context: the file for log lines and the nodes that carry an "id".
struct Context {
    std::string file;
    // Filled by readNode() and searched by readTimeline(). When two nodes share an id, the one
    // read later replaces the earlier one.
    std::map<std::string, Ref<Node>> ids;
    bool warnedVersion = false;
    // readNode() also returns null for a child that is merely skipped; this flag is what tells its
    // callers to give up the whole tree.
    bool tooDeep = false;
};

// Only logs. The callers then leave the value unset, so whatever the node already had stays in
// force.
void wrongType(const Context& c, const std::string& path, const char* member, const char* expected)
{
    log::warn(kTag, "%s: node \"%s\": member \"%s\" should be %s; using the default", c.file.c_str(),
              path.c_str(), member, expected);
}

// Like the readers below, answers nullopt both for an absent member, silently, and for one of the
// wrong type, with a warning. Callers can therefore treat the two cases alike.
std::optional<Vec2> readPair(const Context& c, const Value& v, const char* member, const std::string& path)
{
    auto it = v.FindMember(member);
    if (it == v.MemberEnd()) return std::nullopt;
    const Value& a = it->value;
    if (!a.IsArray() || a.Size() != 2 || !a[0].IsNumber() || !a[1].IsNumber()) {
        wrongType(c, path, member, "a pair of numbers");
        return std::nullopt;
    }
    return Vec2(a[0].GetFloat(), a[1].GetFloat());
}

std::optional<float> readNumber(const Context& c, const Value& v, const char* member, const std::string& path)
{
    auto it = v.FindMember(member);
    if (it == v.MemberEnd()) return std::nullopt;
    if (!it->value.IsNumber()) {
        wrongType(c, path, member, "a number");
        return std::nullopt;
    }
    return it->value.GetFloat();
}

std::optional<int> readInt(const Context& c, const Value& v, const char* member, const std::string& path)
{
    auto it = v.FindMember(member);
    if (it == v.MemberEnd()) return std::nullopt;
    // Stricter than readNumber(): a value written as 3.0 is a double to rapidjson and is refused
    // here, as is one beyond the range of int.
    if (!it->value.IsInt()) {
        wrongType(c, path, member, "an integer");
        return std::nullopt;
    }
    return it->value.GetInt();
}

std::optional<bool> readBool(const Context& c, const Value& v, const char* member, const std::string& path)
{
    auto it = v.FindMember(member);
    if (it == v.MemberEnd()) return std::nullopt;
    if (!it->value.IsBool()) {
        wrongType(c, path, member, "true or false");
        return std::nullopt;
    }
    return it->value.GetBool();
}

std::optional<std::string> readString(const Context& c, const Value& v, const char* member,
                                      const std::string& path)
{
    auto it = v.FindMember(member);
    if (it == v.MemberEnd()) return std::nullopt;
    if (!it->value.IsString()) {
        wrongType(c, path, member, "a string");
        return std::nullopt;
    }
    // The explicit length keeps text that contains a zero character whole.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::optional<Color3> readColor(const Context& c, const Value& v, const std::string& path)
{
    auto it = v.FindMember("color");
    if (it == v.MemberEnd()) return std::nullopt;
    const Value& a = it->value;
    bool ok = a.IsArray() && a.Size() == 3;
    // Once ok is false the loop stops before touching a[i], so a value that is not an array of
    // three is never indexed. The range check also makes the casts to uint8_t below lossless.
    for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
        ok = a[i].IsInt() && a[i].GetInt() >= 0 && a[i].GetInt() <= 255;
    if (!ok) {
        wrongType(c, path, "color", "three integers 0-255");
        return std::nullopt;
    }
    return Color3{static_cast<uint8_t>(a[0].GetInt()), static_cast<uint8_t>(a[1].GetInt()),
                  static_cast<uint8_t>(a[2].GetInt())};
}

// Picks the node class from the type. A sprite or label that cannot be made becomes a plain node,
// so its children, its id and the timeline tracks that name it still have something to attach to.
Ref<Node> makeNode(Context& c, const Value& v, const std::string& path, const std::string& type)
{
    if (type == "sprite") {
        std::string file = readString(c, v, "file", path).value_or("");
        Ref<Sprite> sprite = file.empty() ? nullptr : Sprite::create(file);
        if (sprite) return sprite;
        log::warn(kTag, "%s: sprite \"%s\": picture \"%s\" is missing", c.file.c_str(), path.c_str(),
                  file.c_str());
        Ref<Node> stand = Node::create();
        // Set before readNode() applies the members, so an "anchor" in the file still overrides
        // it.
        stand->setAnchorPoint({0.5f, 0.5f});
        return stand;
    }
    if (type == "label") {
        std::string text = readString(c, v, "text", path).value_or("");
        float fontSize = readNumber(c, v, "fontSize", path).value_or(24.0f);
        float width = readNumber(c, v, "width", path).value_or(0.0f);
        Ref<Label> label = Label::create(text, fontSize, width);
        if (label) return label;
        log::warn(kTag, "%s: label \"%s\" could not be made", c.file.c_str(), path.c_str());
        Ref<Node> stand = Node::create();
        stand->setAnchorPoint({0.5f, 0.5f});
        return stand;
    }
    if (type != "node")
        log::warn(kTag, "%s: node \"%s\": unknown type \"%s\", read as a plain node", c.file.c_str(),
                  path.c_str(), type.c_str());
    return Node::create();
}

Ref<Node> readNode(Context& c, const Value& v, const std::string& parentPath, int depth)
{
    // The root is depth 1, so 64 levels are accepted and a node at level 65 is refused. The check
    // comes first, which bounds the recursion whatever the file holds.
    if (depth > kMaxNodeDepth) {
        c.tooDeep = true;
        return nullptr;
    }
    if (!v.IsObject()) {
        log::warn(kTag, "%s: a child of \"%s\" is not an object; skipped", c.file.c_str(),
                  parentPath.c_str());
        return nullptr;
    }
    // The node's own path is not known until its name is read, so a warning about the name itself
    // carries the parent's path.
    std::string name = readString(c, v, "name", parentPath).value_or("");
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string type = readString(c, v, "type", path).value_or("node");
    Ref<Node> node = makeNode(c, v, path, type);

    node->setName(name);
    // From here on a setter runs only when its member is present and well formed; otherwise the
    // value given by the node's creation stays.
    if (auto t = readInt(c, v, "tag", path)) node->setTag(*t);
    if (auto p = readPair(c, v, "position", path)) node->setPosition(*p);
    if (auto a = readPair(c, v, "anchor", path)) node->setAnchorPoint(*a);
    if (auto s = readPair(c, v, "size", path)) node->setContentSize({s->x, s->y});
    if (auto s = readPair(c, v, "scale", path)) node->setScale(s->x, s->y);
    if (auto r = readNumber(c, v, "rotation", path)) node->setRotation(*r);
    if (auto vis = readBool(c, v, "visible", path)) node->setVisible(*vis);
    if (auto o = readInt(c, v, "opacity", path)) {
        // The range is checked before the cast, which would otherwise wrap 256 to 0.
        if (*o >= 0 && *o <= 255)
            node->setOpacity(static_cast<uint8_t>(*o));
        else
            wrongType(c, path, "opacity", "an integer 0-255");
    }
    if (auto col = readColor(c, v, path)) node->setColor(*col);
    int z = readInt(c, v, "z", path).value_or(0);
    node->setLocalZOrder(z);
    // Recorded before the children are read, so a descendant with the same id takes the entry over
    // from this node.
    if (auto id = readString(c, v, "id", path)) c.ids[*id] = node;

    auto kids = v.FindMember("children");
    if (kids != v.MemberEnd()) {
        if (!kids->value.IsArray()) {
            wrongType(c, path, "children", "an array");
        } else {
            for (auto& child : kids->value.GetArray()) {
                Ref<Node> n = readNode(c, child, path, depth + 1);
                // Unwinds every level at once; the part of the tree built so far is dropped with
                // its references.
                if (c.tooDeep) return nullptr;
                // Children are added in file order, each with the z its own readNode() call has
                // just set.
                if (n) node->addChild(n.get(), n->localZOrder());
            }
        }
    }
    return node;
}

// Walks down one name per level, starting at the root's children, so the root's own name is not
// part of the path. For "a/b" it looks up "a", moves start to 2, then looks up "b" and stops. An
// empty path gives the root, and a name that is not found gives null.
Node* findByPath(Node* root, const std::string& path)
{
    Node* n = root;
    size_t start = 0;
    while (n && start < path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        n = n->childByName(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return n;
}

std::optional<Timeline::Key> readKey(const Context& c, const Value& k, const std::string& where)
{
    if (!k.IsObject() || !k.HasMember("frame") || !k["frame"].IsNumber()) {
        log::warn(kTag, "%s: a key of track %s has no frame; skipped", c.file.c_str(), where.c_str());
        return std::nullopt;
    }
    // Frames become whole numbers of frames later; beyond int's range that conversion is undefined.
    double frame = k["frame"].GetDouble();
    // The limit is the largest float below 2^31. Comparing against 2^31 itself would let a double
    // just under it round up to 2^31 in the cast to float. Written as a negated range, the test
    // refuses NaN too.
    if (!(frame > -2147483520.0 && frame < 2147483520.0)) {
        log::warn(kTag, "%s: a key of track %s is at frame %g, out of range; skipped", c.file.c_str(),
                  where.c_str(), frame);
        return std::nullopt;
    }
    Timeline::Key key;
    key.frame = static_cast<float>(frame);
    // Members a key leaves out stay unset, so a key may carry a rotation and nothing else.
    key.position = readPair(c, k, "position", where);
    key.scale = readPair(c, k, "scale", where);
    key.rotation = readNumber(c, k, "rotation", where);
    if (auto o = readNumber(c, k, "opacity", where)) key.opacity = *o;
    key.visible = readBool(c, k, "visible", where);
    return key;
}

Ref<Timeline> readTimeline(Context& c, const Value& t, Node* root)
{
    if (!t.IsObject()) {
        log::warn(kTag, "%s: \"timeline\" is not an object; no animation", c.file.c_str());
        return nullptr;
    }
    std::vector<Timeline::Track> tracks;
    // Starts at 0, so keys at negative frames cannot make the duration negative.
    float lastFrame = 0;
    auto list = t.FindMember("tracks");
    if (list != t.MemberEnd() && list->value.IsArray()) {
        for (auto& tr : list->value.GetArray()) {
            if (!tr.IsObject()) continue;
            bool byTarget = tr.HasMember("target") && tr["target"].IsString();
            bool byId = tr.HasMember("id") && tr["id"].IsString();
            Node* node = nullptr;
            std::string where;
            // Exactly one of "target" and "id" must be given as a string. With both or neither,
            // node stays null and the track is skipped below. An empty target means the root.
            if (byTarget && !byId) {
                where = tr["target"].GetString();
                node = where.empty() ? root : findByPath(root, where);
            } else if (byId && !byTarget) {
                where = std::string("#") + tr["id"].GetString();
                auto it = c.ids.find(tr["id"].GetString());
                node = it == c.ids.end() ? nullptr : it->second.get();
            }
            if (!node) {
                log::warn(kTag, "%s: timeline track \"%s\" names no node; skipped", c.file.c_str(),
                          where.c_str());
                continue;
            }
            Timeline::Track track;
            // The root is only flagged, not held: it runs the timeline, so a reference back to it
            // from a track would be a cycle. A track that reaches the root through its id ends up
            // here too.
            if (node == root)
                track.isRoot = true;
            else
                track.node = node;
            if (tr.HasMember("keys") && tr["keys"].IsArray()) {
                for (auto& k : tr["keys"].GetArray()) {
                    if (auto key = readKey(c, k, where)) {
                        lastFrame = std::max(lastFrame, key->frame);
                        track.keys.push_back(*key);
                    }
                }
            }
            // Tracks need their keys in increasing frames, but the file may list them in any
            // order. The stable sort leaves keys on the same frame in file order.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](auto& a, auto& b) { return a.frame < b.frame; });
            tracks.push_back(std::move(track));
        }
    }
    // Without a valid "duration" the timeline ends at the latest key of all its tracks, with the
    // fraction cut off: a last key at 90.5 gives 90 frames.
    int duration = static_cast<int>(lastFrame);
    if (t.HasMember("duration")) {
        // A stated duration wins even when it is shorter than the last key, and 0 is accepted.
        if (t["duration"].IsInt() && t["duration"].GetInt() >= 0)
            duration = t["duration"].GetInt();
        else
            log::warn(kTag, "%s: timeline \"duration\" should be a whole number of frames", c.file.c_str());
    }
    return Timeline::create(duration, std::move(tracks));
}

// The common exit for a layout that cannot be used. It hands back a new empty node, so callers can
// use the root without checking for null.
LayoutReader::Layout failed(const std::string& file, const std::string& why)
{
    log::error(kTag, "%s: %s", file.c_str(), why.c_str());
    ++failedReads;
    return {Node::create(), nullptr, false};
}

} // namespace

uint64_t LayoutReader::failures() { return failedReads; }

LayoutReader::Layout LayoutReader::read(const std::string& file)
{
    std::string path = Files::get().resolve(file);
    if (path.empty()) return failed(file, "layout file not found");
    WholeFile bytes = readWholeFile(path, kMaxFileBytes, WholeFile::Kind::Plain);
    // Tested before the general failure so that the log names the size limit; the shift turns
    // bytes into megabytes, 16 here.
    if (bytes.outcome == WholeFile::Outcome::TooLarge)
        return failed(file, "layout file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    if (!bytes.ok() || bytes.bytes.empty()) return failed(file, "layout file is empty or unreadable");
    return parse(bytes.bytes, file);
}

LayoutReader::Layout LayoutReader::parse(const std::string& json, const std::string& file)
{
    rapidjson::Document doc;
    std::string why;
    if (!engine::json::parse(doc, json, &why)) return failed(file, why);
    // Must come before the HasMember() calls, which rapidjson allows only on an object.
    if (!doc.IsObject()) return failed(file, "the document is not a JSON object");
    if (!doc.HasMember("root") || !doc["root"].IsObject()) return failed(file, "no \"root\" node object");
    Context c{file, {}};
    if (doc.HasMember("version") && doc["version"].IsInt() && doc["version"].GetInt() > 1) {
        log::warn(kTag, "%s: version %d is newer than this reader; reading what it knows", file.c_str(),
                  doc["version"].GetInt());
    }
    Layout layout;
    // The root was checked to be an object above, so null can come back only with tooDeep set, and
    // that case is turned into a failure next.
    layout.root = readNode(c, doc["root"], "", 1);
    if (c.tooDeep)
        return failed(file, "nodes are nested more than " + std::to_string(kMaxNodeDepth) + " levels deep");
    // Set before the timeline is read: a faulty timeline is logged but does not make the layout
    // fail.
    layout.ok = true;
    if (doc.HasMember("timeline")) layout.timeline = readTimeline(c, doc["timeline"], layout.root.get());
    return layout;
}

int LayoutReader::play(const Layout& layout, bool loop)
{
    if (!layout.timeline || !layout.root) return 0;
    // Runs a copy, so the same layout can be played again and the loop setting of one run does not
    // touch the layout's own timeline.
    Ref<Timeline> run = layout.timeline->copy();
    run->setLoop(loop);
    layout.root->runAction(run);
    // The length of one pass, also when looping.
    return layout.timeline->durationFrames();
}

} // namespace engine
