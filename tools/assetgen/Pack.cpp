#include "Pack.h"

#include <lame/lame.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace assetgen {

Pack::Pack(std::filesystem::path root) : root_(std::move(root)) {}

bool Pack::ok() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ok_;
}

// Once cleared, the flag is not set again, so one failure makes finish return false. Do not call
// this with the mutex held: it locks it itself, and std::mutex is not recursive.
void Pack::fail(const std::string& name, const std::string& why)
{
    std::fprintf(stderr, "assetgen: %s: %s\n", name.c_str(), why.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    ok_ = false;
}

void Pack::record(const std::string& name, Entry e)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A repeated name counts as a failure, though the later file and entry replace the earlier
    // ones. The flag is cleared directly because fail would lock the mutex again.
    if (entries_.count(name)) {
        std::fprintf(stderr, "assetgen: %s written twice\n", name.c_str());
        ok_ = false;
    }
    entries_[name] = e;
}

bool Pack::writeBytes(const std::string& name, const std::string& bytes)
{
    std::filesystem::path p = root_ / name;
    std::error_code ec;
    // The error code is not examined: if the directory is missing, the stream fails to open and
    // the check below reports it.
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        fail(name, "cannot write");
        return false;
    }
    return true;
}

namespace {
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

void Pack::picture(const std::string& name, const Canvas& canvas)
{
    cairo_surface_flush(canvas.surface());
    std::string bytes;
    if (cairo_surface_write_to_png_stream(canvas.surface(), appendPng, &bytes) != CAIRO_STATUS_SUCCESS) {
        fail(name, "PNG encoding failed");
        return;
    }
    if (writeBytes(name, bytes)) record(name, {"picture", bytes.size(), canvas.width(), canvas.height()});
}

void Pack::layout(const std::string& name, const Layout& layout)
{
    std::string text = layoutJson(layout);
    if (writeBytes(name, text)) record(name, {"layout", text.size(), 0, 0});
}

void Pack::particle(const std::string& name, const std::string& json)
{
    if (writeBytes(name, json)) record(name, {"particle", json.size(), 0, 0});
}

void Pack::sound(const std::string& name, const std::vector<float>& samples, int rate, int kbps)
{
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, MONO);
    // Every MP3 starts with the encoder's priming samples and ends padded to a whole frame; the
    // decoder drops both only when the first frame says how many there are. That header does not
    // fit in a constant-rate frame this small, so the rate is an average, whose header frame is
    // larger. Without it every sound starts late and a loop drops out at its seam.
    lame_set_VBR(gf, vbr_abr);
    lame_set_VBR_mean_bitrate_kbps(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);
    // Each frame stands on its own, so a track resumed mid-way decodes cleanly from the frame it
    // lands on (a frame that borrows bits from the ones before cannot be decoded after a seek).
    lame_set_disable_reservoir(gf, 1);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        fail(name, "LAME refused the parameters");
        return;
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = std::fmax(-1.f, std::fmin(1.f, samples[i]));
        pcm[i] = static_cast<short>(std::lround(s * 32000.f));
    }
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    int m = n >= 0 ? lame_encode_flush(gf, mp3.data() + n, static_cast<int>(mp3.size()) - n) : -1;
    // The header is known only once everything is encoded; it takes the place of the blank first
    // frame the encoder left for it.
    size_t header = m >= 0 ? lame_get_lametag_frame(gf, mp3.data(), static_cast<size_t>(n + m)) : 0;
    lame_close(gf);
    if (n < 0 || m < 0) {
        fail(name, "MP3 encoding failed");
        return;
    }
    if (header == 0 || header > static_cast<size_t>(n + m)) {
        fail(name, "the encoder wrote no header with its delay and padding");
        return;
    }
    std::string bytes(reinterpret_cast<const char*>(mp3.data()), static_cast<size_t>(n + m));
    if (writeBytes(name, bytes)) record(name, {"sound", bytes.size(), 0, 0});
}

bool Pack::finish()
{
    std::lock_guard<std::mutex> lock(mutex_);
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.SetIndent(' ', 1);
    w.StartObject();
    w.Key("version");
    w.Int(1);
    w.Key("files");
    w.StartArray();
    for (const auto& [name, e] : entries_) {
        w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        w.StartObject();
        w.Key("name");
        w.String(name.c_str());
        w.Key("kind");
        w.String(e.kind.c_str());
        w.Key("size");
        w.Uint64(e.bytes);
        if (e.kind == "picture") {
            w.Key("pixels");
            w.StartArray();
            w.Int(e.width);
            w.Int(e.height);
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    std::string text(buf.GetString(), buf.GetSize());
    text += "\n";
    std::ofstream out(root_ / "manifest.json", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The mutex is still held, so the flag is read directly; calling ok() would deadlock. The
    // manifest is written even after earlier failures.
    return ok_ && static_cast<bool>(out);
}

} // namespace assetgen
