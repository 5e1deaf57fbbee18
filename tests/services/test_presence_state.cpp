/*
 * Checks the two text lines and the start time that compose_presence makes from a workspace, the
 * AI panel flag and a project, then how send_presence passes updates into a channel. The first
 * test walks a table of workspaces and composes each row twice, with the AI panel closed and open.
 * The second reads back what three sends left in the channel, then sends through a link that has
 * none.
 */
#include <gtest/gtest.h>

#include "services/presence_state.h"

using namespace lyrabox;
using namespace lyrabox::ui;

TEST(PresenceState, LinesFollowTheWorkspaceTempoAndProject) {
    Project p;
    p.name = "Night Drive";
    p.bpm = 124.0f;
    p.tracks.resize(3);
    p.active_pattern_id = "pat_piano_1";
    struct Case { Workspace w; float bpm; bool tracks; std::string pattern; const char* details; const char* state; };
    const Case cases[] = {
        {Workspace::Playlist, 124.0f, true, "pat_piano_1", "Arranging in Playlist Matrix", "124 BPM \u2022 3 Tracks \u2022 Night Drive"},
        {Workspace::Playlist, 99.6f, false, "", "Arranging in Playlist Matrix", "100 BPM \u2022 0 Tracks \u2022 Night Drive"},
        {Workspace::PianoRoll, 124.0f, true, "pat_piano_1", "Composing in Piano Roll", "124 BPM \u2022 Pattern: pat_piano_1"},
        {Workspace::PianoRoll, 124.0f, true, "", "Composing in Piano Roll", "124 BPM \u2022 Pattern: "},
        {Workspace::Darbuka, 124.0f, true, "", "Performing Darbuka Percussion Studio", "Anatolian & Turkish Micro-Tuning"},
        {Workspace::Solar42, 124.0f, true, "", "Synthesizing on SOLAR 42 Synth", "Analog Microtonal Ambient Drone"},
        {Workspace::Clarinet, 124.0f, true, "", "Voicing B\u266D Clarinet Studio", "Acoustic Expressive Legato"},
        {Workspace::Flute, 124.0f, true, "", "Performing Turkish Flute Studio", "Acoustic Wind Resonator"},
        {Workspace::ZororuExo, 124.0f, true, "", "Producing with Studio ZororuExo", "124 BPM \u2022 Night Drive"},
        {Workspace::Fluxa, 120.4f, true, "", "Producing with Studio Fluxa", "120 BPM \u2022 Night Drive"},
    };
    for (const Case& c : cases) {
        // Each row changes its own copy, so the row that clears the tracks and expects "0 Tracks"
        // leaves the three tracks in place for the rows after it.
        Project q = p;
        // The tempo is shown as a whole number: 99.6 gives "100 BPM" and 120.4 gives "120 BPM".
        q.bpm = c.bpm;
        if (!c.tracks) q.tracks.clear();
        q.active_pattern_id = c.pattern;
        const PresenceUpdate u = compose_presence(c.w, false, q, 1766300000);
        EXPECT_EQ(u.details, c.details);
        EXPECT_EQ(u.state, c.state);
        EXPECT_EQ(u.start, 1766300000u);
        // The AI side panel takes the first line only.
        const PresenceUpdate ai = compose_presence(c.w, true, q, 1766300000);
        EXPECT_EQ(ai.details, "Collaborating with AI Co-Producer");
        EXPECT_EQ(ai.state, c.state);
    }
}

TEST(PresenceState, EveryFrameSendsWhateverTheSwitchSays) {
    PresenceLink link;
    link.updates = std::make_shared<PresenceChannel>();
    link.start_time = 5;
    // The switch is off, yet the sends below must still reach the channel: send_presence does not
    // filter on this flag.
    link.enabled->store(false);
    Project p;
    for (int i = 0; i < 3; ++i) send_presence(link, Workspace::Playlist, false, p);
    const auto sent = link.updates->take_all();
    // Three equal sends stay three updates, with no merging of repeats. The assert also keeps
    // sent[2] in range.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].start, 5u);
    PresenceLink no_thread;  // no channel: dropped quietly
    send_presence(no_thread, Workspace::Playlist, false, p);
}
