// Any byte sequence gives a project or a reading error, never a crash, a hang or unbounded
// memory; the text and the file inputs agree; and every project that reads can be written in
// both layouts and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "project/json_reader.h"
#include "project/project_json.h"
#include "project/project_reader.h"

using namespace lyrabox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProjectReadResult from_text = read_project_from_str(text);

    // The file input, through a small window so tokens cross refills.
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size > 0 ? size : 1, "rb");
    if (f != nullptr) {
        if (size == 0) std::fseek(f, 0, SEEK_END);
        json::Reader r(f, json::Reader::kDefaultNestingLimit, 37);
        Project p;
        const bool ok = read_project(r, p) && r.finish();
        std::fclose(f);
        if (ok != from_text.ok()) std::abort();
        if (ok && !(p == from_text.value())) std::abort();
        if (!ok && (r.error().kind != from_text.error().kind || r.error().line != from_text.error().line ||
                    r.error().column != from_text.error().column)) {
            std::abort();
        }
    }

    if (from_text.ok()) {
        for (JsonLayout layout : {JsonLayout::Pretty, JsonLayout::Compact}) {
            ProjectReadResult again = read_project_from_str(project_to_json(from_text.value(), layout));
            if (!again.ok() || !(again.value() == from_text.value())) std::abort();
        }
    }
    return 0;
}
