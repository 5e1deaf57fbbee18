// Record, list, map and tagged-union steps over the strict pull reader (json_reader.h).
//
// A record is read in either of two forms:
//   - an object whose keys are field names, in any order: names compare byte for byte; a key
//     that names no field is skipped with its whole value; a field given twice fails as a
//     duplicate; after the closing brace the first required field (in declaration order) that
//     was not given fails as missing;
//   - an array of the field values in declaration order: it may end after the last required
//     field (the rest keep their defaults), an earlier end fails with an invalid length, more
//     elements than fields fail with trailing characters.
// The caller fills the record with its defaults first; read_record calls read_field(i) for each
// field i that the text gives, with the reader positioned before the value.
//
//     static constexpr std::string_view kFields[] = {"name", "volume"};
//     static constexpr json::RecordShape kShape{"struct Track", kFields, 0b01};  // name required
//     Track t;  // volume defaults
//     json::read_record(r, kShape, [&](std::size_t i) {
//         return i == 0 ? r.read_string(t.name) : r.read_f32(t.volume);
//     });
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "project/json_reader.h"

namespace lyrabox::json {

struct RecordShape {
    std::string_view expecting;               // "struct NoteClip": the invalid-type text
    std::span<const std::string_view> fields;  // names in declaration order (at most 64)
    std::uint64_t required = 0;                // bit i: field i must be given

    // The array form must hold at least this many elements: up to the last required field.
    constexpr std::size_t min_elements() const {
        return static_cast<std::size_t>(64 - std::countl_zero(required));
    }
    constexpr std::size_t find(std::string_view key) const {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string_view f = fields[i];
            if (f.size() != key.size()) continue;
            std::size_t k = 0;
            while (k < f.size() && f[k] == key[k]) ++k;  // short names: no library call
            if (k == f.size()) return i;
        }
        return fields.size();
    }
};

// Bit mask of the first n fields, for RecordShape::required.
constexpr std::uint64_t first_fields(std::size_t n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

inline bool fail_invalid_length(Reader& r, std::size_t found, std::string_view expecting,
                                std::size_t elements) {
    return r.fail(ErrorKind::InvalidLength, "invalid length " + std::to_string(found) +
                                                ", expected " + std::string(expecting) + " with " +
                                                std::to_string(elements) + " elements");
}

template <class ReadField>
bool read_record(Reader& r, const RecordShape& shape, ReadField&& read_field) {
    const ValueKind kind = r.peek();
    if (kind == ValueKind::Object) {
        if (!r.begin_object(shape.expecting)) return false;
        std::uint64_t seen = 0;
        std::string_view key;
        while (r.next_key(key)) {
            const std::size_t i = shape.find(key);
            if (i == shape.fields.size()) {
                if (!r.skip_value()) return false;
                continue;
            }
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (seen & bit) {
                return r.fail(ErrorKind::DuplicateField,
                              "duplicate field `" + std::string(shape.fields[i]) + "`");
            }
            seen |= bit;
            if (!read_field(i)) return false;
        }
        if (r.failed()) return false;
        const std::uint64_t missing = shape.required & ~seen;
        if (missing) {
            const auto i = static_cast<std::size_t>(std::countr_zero(missing));
            return r.fail(ErrorKind::MissingField,
                          "missing field `" + std::string(shape.fields[i]) + "`");
        }
        return true;
    }
    if (kind == ValueKind::Array) {
        if (!r.begin_array(shape.expecting)) return false;
        const std::size_t n = shape.fields.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!r.next_element()) {
                if (r.failed()) return false;
                if (i < shape.min_elements()) return fail_invalid_length(r, i, shape.expecting, n);
                return true;
            }
            if (!read_field(i)) return false;
        }
        if (r.next_element()) return r.fail(ErrorKind::TrailingCharacters, "trailing characters");
        return r.ok();
    }
    return r.fail_invalid_type(shape.expecting);
}

// A JSON array of any length; read_element() is called with the reader before each element.
template <class ReadElement>
bool read_list(Reader& r, std::string_view expecting, ReadElement&& read_element) {
    if (!r.begin_array(expecting)) return false;
    while (r.next_element()) {
        if (!read_element()) return false;
    }
    return r.ok();
}

// A JSON array of exactly `count` elements; read_element(i) reads element i.
template <class ReadElement>
bool read_fixed_array(Reader& r, std::size_t count, std::string_view expecting,
                      ReadElement&& read_element) {
    if (!r.begin_array(expecting)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!r.next_element()) {
            if (r.failed()) return false;
            return r.fail(ErrorKind::InvalidLength, "invalid length " + std::to_string(i) +
                                                        ", expected " + std::string(expecting));
        }
        if (!read_element(i)) return false;
    }
    if (r.next_element()) return r.fail(ErrorKind::TrailingCharacters, "trailing characters");
    return r.ok();
}

// A JSON object used as a map; read_entry(key) reads the value after the key's colon. The key
// view is valid only until the reader moves on: copy it before reading the value.
template <class ReadEntry>
bool read_map(Reader& r, std::string_view expecting, ReadEntry&& read_entry) {
    if (!r.begin_object(expecting)) return false;
    std::string_view key;
    while (r.next_key(key)) {
        if (!read_entry(key)) return false;
    }
    return r.ok();
}

inline std::size_t find_name(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return i;
    }
    return names.size();
}

inline bool fail_unknown_variant(Reader& r, std::string_view found,
                                 std::span<const std::string_view> names) {
    std::string d = "unknown variant `" + std::string(found) + "`, expected ";
    if (names.size() == 1) {
        d += "`" + std::string(names[0]) + "`";
    } else {
        d += "one of ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) d += ", ";
            d += "`" + std::string(names[i]) + "`";
        }
    }
    return r.fail(ErrorKind::UnknownVariant, std::move(d));
}

// Tagged unions. A variant is a JSON string holding its name (`in_object` false: nothing follows)
// or an object with exactly one member named after it (`in_object` true: the reader is before
// the member's value, the content; read it, then call end_variant). The one-member object takes
// a nesting level until end_variant.
inline bool begin_variant(Reader& r, std::span<const std::string_view> names,
                          std::string_view expecting, std::size_t& index, bool& in_object) {
    const ValueKind kind = r.peek();
    std::string_view name;
    if (kind == ValueKind::String) {
        in_object = false;
        if (!r.read_string_view(name)) return false;
    } else if (kind == ValueKind::Object) {
        in_object = true;
        if (!r.begin_object(expecting)) return false;
        if (!r.next_key(name)) {
            if (r.failed()) return false;
            return r.fail(ErrorKind::InvalidType,
                          "invalid type: empty map, expected " + std::string(expecting));
        }
    } else {
        return r.fail_invalid_type(expecting);
    }
    index = find_name(names, name);
    if (index == names.size()) return fail_unknown_variant(r, name, names);
    return true;
}

// Closes the one-member object of a variant: anything but its closing brace fails.
inline bool end_variant(Reader& r, std::string_view expecting) {
    std::string_view key;
    if (r.next_key(key)) {
        return r.fail(ErrorKind::InvalidType,
                      "invalid type: map with more than one member, expected " +
                          std::string(expecting));
    }
    return r.ok();
}

// An enumeration whose variants carry nothing: "Name", or {"Name": null}.
inline bool read_unit_variant(Reader& r, std::span<const std::string_view> names,
                              std::string_view expecting, std::size_t& index) {
    bool in_object = false;
    if (!begin_variant(r, names, expecting, index, in_object)) return false;
    if (!in_object) return true;
    if (!r.read_null("unit variant")) return false;
    return end_variant(r, expecting);
}

}  // namespace lyrabox::json
