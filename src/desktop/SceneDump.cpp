/*
 * Builds a rapidjson document by walking the node tree recursively, then serialises it to a string
 * that save() writes to disk. One allocator, owned by the document in toJson(), is handed down
 * through the calls, so the values made on the way live exactly as long as that document.
 */
#include "desktop/SceneDump.h"

#include "desktop/NodePath.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>

using rapidjson::Value;

namespace {

Value pair(float a, float b, rapidjson::Document::AllocatorType& alloc)
{
    Value v(rapidjson::kArrayType);
    v.PushBack(a, alloc).PushBack(b, alloc);
    return v;
}

// Passing the allocator makes rapidjson copy the characters. Without it the value would merely
// point at the string, which may be a temporary that is gone before the document is written.
Value text(const std::string& s, rapidjson::Document::AllocatorType& alloc)
{
    return Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), alloc);
}

} // namespace

// Overwrites whatever `out` held. The allocator must belong to the document that will receive
// `out`, because the value is later moved, not copied, into its parent.
void SceneDump::writeNode(const engine::Node& node, Value& out, rapidjson::Document::AllocatorType& alloc)
{
    out.SetObject();
    out.AddMember("type", text(node.typeName(), alloc), alloc);
    out.AddMember("name", text(node.name(), alloc), alloc);
    out.AddMember("tag", node.tag(), alloc);
    out.AddMember("visible", node.isVisible(), alloc);
    out.AddMember("opacity", node.opacity(), alloc);
    out.AddMember("position", pair(node.position().x, node.position().y, alloc), alloc);
    out.AddMember("scale", pair(node.scaleX(), node.scaleY(), alloc), alloc);
    out.AddMember("rotation", node.rotation(), alloc);
    out.AddMember("size", pair(node.contentSize().width, node.contentSize().height, alloc), alloc);

    engine::Rect box = NodePath::worldBox(node);
    Value b(rapidjson::kArrayType);
    b.PushBack(box.minX(), alloc)
        .PushBack(box.minY(), alloc)
        .PushBack(box.maxX(), alloc)
        .PushBack(box.maxY(), alloc);
    // AddMember moves the value, so b is null from here on.
    out.AddMember("box", b, alloc);

    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node); sprite && !sprite->file().empty())
        out.AddMember("file", text(sprite->file(), alloc), alloc);
    if (auto* label = dynamic_cast<const engine::Label*>(&node))
        out.AddMember("text", text(label->text(), alloc), alloc);

    Value children(rapidjson::kArrayType);
    for (const engine::Ref<engine::Node>& child : node.children()) {
        Value c;
        // The child is filled before PushBack, which empties c by moving it into the array.
        writeNode(*child, c, alloc);
        children.PushBack(c, alloc);
    }
    out.AddMember("children", children, alloc);
}

std::string SceneDump::toJson(double time, int scene, const engine::Node* root)
{
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& alloc = doc.GetAllocator();
    doc.AddMember("time", time, alloc);
    doc.AddMember("scene", scene, alloc);
    Value r; // null when nothing is running
    if (root) writeNode(*root, r, alloc);
    doc.AddMember("root", r, alloc);

    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buf);
    doc.Accept(writer);
    // The copy is needed because the buffer dies with this function.
    return std::string(buf.GetString(), buf.GetSize());
}

bool SceneDump::save(const std::string& path, double time, int scene, const engine::Node* root)
{
    // Truncation happens on opening, so an earlier dump at this path is lost even if the write
    // then fails.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << toJson(time, scene, root) << '\n';
    // Closing flushes the buffer, so a late failure such as a full disk shows in the stream state
    // tested next. A file that never opened fails the same test.
    out.close();
    if (!out) {
        engine::log::error("Script", "cannot write the dump to %s", path.c_str());
        return false;
    }
    return true;
}
