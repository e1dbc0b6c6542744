// The engine's web backends on their own in the browser, for tests/web/engine_test.mjs. The page
// passes what to run and the server's routes; each outcome is one console line,
// "probe: NAME {json}", and "probe: done" ends the run.
//   http BASE   GETs against the test server's routes, with small limits
//   video FILE  the browser's decoder on FILE: ready with a first frame, or failed, never stuck
#include <emscripten.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/video/VideoDecoder.h"

namespace {

// Escapes quotes and backslashes and turns control bytes below a space into '?', so a newline in a
// body can't split the console line or spoil the JSON. Through the unsigned cast, bytes from 0x80
// up pass unchanged.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += (static_cast<unsigned char>(c) < ' ') ? '?' : c;
    }
    return out + "\"";
}

void Report(const std::string& name, const std::string& json) {
    std::printf("probe: %s %s\n", name.c_str(), json.c_str());
    std::fflush(stdout);
}

// One step a browser frame until it answers true.
std::function<bool()> g_step;
// The main loop takes a plain function pointer, so the step waits in g_step. It isn't cleared at
// the end, so whatever the step captured stays alive.
void Frame(void*) {
    if (!g_step()) return;
    emscripten_cancel_main_loop();
    std::printf("probe: done\n");
    std::fflush(stdout);
}
// The last 0 makes the call return at once instead of simulating an endless loop, so the caller's
// locals are gone before later frames. A step must own what it uses, as the shared_ptr captures
// below do.
void Loop(std::function<bool()> step) {
    g_step = std::move(step);
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, 0);
}

void Http(const std::string& base) {
    engine::HttpOptions small;
    small.connectTimeoutMs = 700;
    small.stallTimeoutSeconds = 1;
    small.totalTimeoutSeconds = 4;
    small.maxBytes = 1000;
    auto client = std::make_shared<engine::HttpClient>(small);
    // Builds a callback with its own copy of the name, since an answer can arrive after Http has
    // returned.
    auto text = [](const std::string& name) {
        return [name](const engine::HttpResponse& r) {
            Report(name, "{\"status\":" + std::to_string(r.status) +
                             ",\"error\":" + Quote(r.error) + ",\"body\":" + Quote(r.body) + "}");
        };
    };
    client->GetText(base + "text", text("text"));
    client->GetText(base + "missing", text("missing"));
    client->GetText(base + "big", text("big"));
    client->GetText(base + "big-unsized", text("big-unsized"));
    client->GetText(base + "stall", text("stall"));
    client->GetText(base + "silent", text("silent"));
    client->GetText(base + "drip", text("drip"));
    client->GetText("ftp://127.0.0.1/x", text("scheme"));
    // Size and byte sum let the page check the data without printing it: bytes 1, 2 and 255 give
    // size 3 and sum 258.
    client->GetBytes(base + "bytes", [](const engine::HttpBytesResponse& r) {
        unsigned sum = 0;
        for (uint8_t b : r.data) sum += b;
        Report("bytes", "{\"status\":" + std::to_string(r.status) + ",\"error\":" + Quote(r.error) +
                            ",\"size\":" + std::to_string(r.data.size()) +
                            ",\"sum\":" + std::to_string(sum) + "}");
    });
    // Cancelled before the first Poll; a line named "cancelled" would mean that the callback ran
    // all the same.
    const auto cancelled = client->GetText(base + "text", text("cancelled"));
    client->Cancel(cancelled);
    // The capture keeps the client alive between frames, and the run ends once no request is
    // pending.
    Loop([client] {
        client->Poll();
        return client->Pending() == 0;
    });
}

void Video(const std::string& file) {
    engine::VideoDecoderOptions options;
    options.decodeAudio = true;
    auto decoder = std::make_shared<engine::VideoDecoder>(file, options);
    auto frames = std::make_shared<std::vector<double>>();
    auto bright = std::make_shared<unsigned>(0);
    const double started = emscripten_get_now();
    Loop([decoder, frames, bright, started, file] {
        using State = engine::VideoDecoder::State;
        const double waited = emscripten_get_now() - started;
        if (decoder->state() == State::Failed) {
            Report("video", "{\"state\":\"failed\",\"error\":" + Quote(decoder->error()) +
                                ",\"ms\":" + std::to_string(int(waited)) + "}");
            return true;
        }
        engine::VideoFrame frame;
        while (decoder->Pop(frame)) {
            frames->push_back(frame.time);
            // Counts pixels whose second byte, green in RGBA order, is above 40, to tell a real
            // picture from a black one.
            for (size_t i = 0; i < frame.rgba.size(); i += 4) *bright += frame.rgba[i + 1] > 40;
            decoder->Recycle(std::move(frame.rgba));
        }
        // Goes on until 8 frames are in or 20 s have passed, so a decoder that neither fails nor
        // delivers still gets its report.
        if (frames->size() < 8 && waited < 20000) return false;
        // Times must strictly increase: 0, 0.04, 0.04 gives false. With fewer than two frames this
        // stays true, so read it together with the frame count.
        bool rising = true;
        for (size_t i = 1; i < frames->size(); ++i)
            rising = rising && (*frames)[i] > (*frames)[i - 1];
        Report("video", std::string("{\"state\":\"") +
                            (decoder->state() == State::Ready ? "ready" : "opening") +
                            "\",\"frames\":" + std::to_string(frames->size()) +
                            ",\"width\":" + std::to_string(decoder->width()) +
                            ",\"height\":" + std::to_string(decoder->height()) + ",\"rising\":" +
                            (rising ? "true" : "false") + ",\"lit\":" + std::to_string(*bright) +
                            ",\"audio\":" + std::to_string(decoder->TakeAudio().size()) + "}");
        return true;
    });
}

}  // namespace

// Both runs register a main loop and return, so main ends with 0 while the work goes on in later
// browser frames.
int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string arg = argc > 2 ? argv[2] : "";
    if (what == "http") {
        Http(arg);
    } else if (what == "video") {
        Video(arg);
    } else {
        std::printf("probe: unknown run '%s'\n", what.c_str());
        return 2;
    }
    return 0;
}
