// The output stream as the frame watches it: a stream that went away (its server killed, its
// device gone) is said in the status line and on standard error, the transport stops with it, and
// the next Play starts a new stream on whatever device is there by then.
#include <cstdio>

#include "ui/shell/studio_app.h"

namespace lyrabox::ui {

void StudioApp::audio_watch_step() {
    const bool running = sequencer.running;
    const bool started = running && !transport_was_running_;
    transport_was_running_ = running;

    if (audio_lost_) {
        if (!started) return;
        AudioEngineHandle again = env_.start_audio();
        if (!again.has_stream()) return;  // still nothing to play on: the message stays
        audio = std::move(again);
        sink = env_.make_sink(audio);
        audio_lost_ = false;
        if (save_status && save_status->first.rfind("Audio output lost", 0) == 0) save_status.reset();
        // A new engine starts from its own values: what the editors set once is sent again.
        flute_editor.engine_started = false;
        clarinet_editor.engine_started = false;
        if (project.darbuka_settings) sink->send(cmd::SetDarbukaSettings{*project.darbuka_settings});
        std::fprintf(stderr, "[Audio] Audio output restored\n");
        return;
    }

    const std::optional<std::string> reason = env_.audio_lost ? env_.audio_lost(audio) : std::nullopt;
    if (!reason) return;
    sequencer.stop(*sink);
    audio = AudioEngineHandle();  // what is left of the stream is closed; commands are dropped
    sink = env_.make_sink(audio);
    audio_lost_ = true;
    transport_was_running_ = false;
    save_status = {{"Audio output lost: " + *reason, now()}};
    std::fprintf(stderr, "[Audio] Audio output lost: %s\n", reason->c_str());
}

}  // namespace lyrabox::ui
