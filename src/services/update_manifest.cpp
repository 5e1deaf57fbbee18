// Strict reading of the update service's manifest, object or ten-element array form.
#include <array>

#include "project/json_reader.h"
#include "services/updater.h"

namespace lyrabox::ui {
namespace {

// The order matters in several places: array elements are matched by position, object keys by
// name, and both the case numbers in read_field and the required indices 0 and 2 below refer to
// it. Moving an entry means changing them all.
constexpr std::array<std::string_view, 10> kFields = {"hasUpdate", "clientVersion", "latestVersion", "releaseDate",
                                                      "notes",     "filename",      "downloadUrl",   "r2Url",
                                                      "sha256",    "size"};

// Reads field `i` into `m`; null counts as absent for the optional fields.
bool read_field(json::Reader& r, size_t i, UpdateCheckResponse& m) {
    // The field is assigned only after the string was read in full, so a failed read leaves it as
    // it was.
    auto opt_string = [&](std::optional<std::string>& out) {
        if (r.try_null()) {
            out.reset();
            return true;
        }
        std::string s;
        if (!r.read_string(s)) return false;
        out = std::move(s);
        return true;
    };
    switch (i) {
    case 0: return r.read_bool(m.has_update);
    case 1: return opt_string(m.client_version);
    case 2: return r.read_string(m.latest_version);
    case 3: return opt_string(m.release_date);
    case 4: return opt_string(m.notes);
    case 5: return opt_string(m.filename);
    case 6: return opt_string(m.download_url);
    case 7: return opt_string(m.r2_url);
    case 8: return opt_string(m.sha256);
    case 9: {
        if (r.try_null()) {
            m.size.reset();
            return true;
        }
        uint64_t v = 0;
        if (!r.read_u64(v)) return false;
        m.size = v;
        return true;
    }
    }
    return false;
}

}  // namespace

// Faults inside the loops are left in the reader: the loops just break, and the check of finish()
// at the end turns the fault into a Failure. Any value that is not an array takes the object
// branch, where begin_object decides.
Outcome<UpdateCheckResponse> read_update_manifest(const std::string& text) {
    json::Reader r(text);
    UpdateCheckResponse m;
    const json::ValueKind kind = r.peek();
    if (kind == json::ValueKind::Array) {
        if (!r.begin_array("struct UpdateCheckResponse")) return Failure{r.take_error().message()};
        size_t i = 0;
        while (r.next_element()) {
            if (i >= kFields.size()) {
                r.fail(json::ErrorKind::TrailingCharacters, "more than 10 elements in struct UpdateCheckResponse");
                break;
            }
            if (!read_field(r, i, m)) break;
            ++i;
        }
        // next_element also stops on an error, so r.ok() keeps the length message from replacing
        // it. The array form needs all ten places, with null for an absent optional: nine elements
        // are a fault.
        if (r.ok() && i < kFields.size())
            r.fail(json::ErrorKind::InvalidLength,
                   std::to_string(i) + " elements, struct UpdateCheckResponse with 10 elements expected");
    } else {
        if (!r.begin_object("struct UpdateCheckResponse")) return Failure{r.take_error().message()};
        std::array<bool, 10> seen{};
        std::string_view key;
        while (r.next_key(key)) {
            size_t i = 0;
            while (i < kFields.size() && kFields[i] != key) ++i;
            if (i == kFields.size()) {
                // The value of an unknown key still has to be consumed, or the reader would not
                // stand at the next key.
                if (!r.skip_value()) break;
                continue;
            }
            // A repeat is a fault even when the first value was null, since `seen` records the key
            // and not its value.
            if (seen[i]) {
                r.fail(json::ErrorKind::DuplicateField, "`" + std::string(key) + "`");
                break;
            }
            seen[i] = true;
            if (!read_field(r, i, m)) break;
        }
        if (r.ok()) {
            // Only hasUpdate and latestVersion are required; when both are missing, hasUpdate is
            // the one reported.
            for (size_t i : {size_t(0), size_t(2)}) {
                if (!seen[i]) {
                    r.fail(json::ErrorKind::MissingField, "`" + std::string(kFields[i]) + "`");
                    break;
                }
            }
        }
    }
    if (!r.finish()) return Failure{r.take_error().message()};
    return m;
}

}  // namespace lyrabox::ui
