// Feeds arbitrary bytes to the Standard MIDI File reader and the importer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sequencer/midi_import.h"
#include "sequencer/smf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lyrabox::SmfReadResult r = lyrabox::read_smf(std::vector<std::uint8_t>(data, data + size));
    if (!r.ok()) return 0;
    lyrabox::MidiImportOptions options;
    (void)lyrabox::import_smf(r.file, options, "fuzz");
    options.merge_note_tracks = false;
    options.quantize = 7;
    options.transpose = -30;
    options.track = size % 4;
    (void)lyrabox::import_smf(r.file, options, "fuzz");
    return 0;
}
