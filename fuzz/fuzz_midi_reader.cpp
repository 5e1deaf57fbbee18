// Feeds arbitrary bytes to the Standard MIDI File reader and the importer; the import from bytes,
// which checks the events as it pairs them, agrees with the checking reader and import_smf.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sequencer/midi_import.h"
#include "sequencer/smf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    lyrabox::SmfReadResult r = lyrabox::read_smf(bytes);
    lyrabox::MidiImportOptions options;
    lyrabox::MidiImportOptions other;
    other.merge_note_tracks = false;
    other.quantize = 7;
    other.transpose = -30;
    other.track = size % 4;
    for (const lyrabox::MidiImportOptions& o : {options, other}) {
        const lyrabox::MidiImportResult direct = lyrabox::import_midi_bytes(bytes, o, "fuzz");
        if (direct.ok() != r.ok()) std::abort();
        if (!r.ok()) {
            if (direct.error != "Failed to parse MIDI SMF: " + r.error) std::abort();
            continue;
        }
        if (!(*direct.clip == lyrabox::import_smf(r.file, o, "fuzz"))) std::abort();
    }
    return 0;
}
