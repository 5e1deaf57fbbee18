// Runs one reading function over every input the strict reader has: the text in memory and a
// file read through windows of several sizes (1 and 3 bytes put every token across a refill),
// 100 bytes and the default drop whole runs of lines),
// and checks that all of them agree, errors with their line and column included.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "project/json_reader.h"

namespace lyrabox::test {

// What one run gave: "ok:<value>" or "<kind>@<line>:<column>".
struct Outcome {
    bool ok = false;
    std::string value;  // the function's rendering of what it read
    json::ReadError error;

    std::string summary() const {
        if (ok) return "ok:" + value;
        return std::string(json::error_kind_name(error.kind)) + "@" + std::to_string(error.line) +
               ":" + std::to_string(error.column) + " (" + error.detail + ")";
    }
};

// fn reads from the reader, writes what it read to `value`, and returns false on failure.
using ReadFn = std::function<bool(json::Reader&, std::string& value)>;

inline Outcome run_once(json::Reader& r, const ReadFn& fn) {
    Outcome o;
    bool ok = fn(r, o.value) && r.ok();
    o.ok = ok;
    if (!ok) {
        EXPECT_TRUE(r.failed()) << "reader returned false without an error";
        o.error = r.error();
        o.value.clear();
    }
    return o;
}

inline std::FILE* file_with(std::string_view text) {
    std::FILE* f = std::tmpfile();
    if (!f) return nullptr;
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

// Runs fn over every input, expects the same outcome from all, and returns it.
inline Outcome read_all_inputs(std::string_view text, const ReadFn& fn,
                               int nesting_limit = json::Reader::kDefaultNestingLimit) {
    json::Reader mem(text, nesting_limit);
    Outcome first = run_once(mem, fn);
    for (std::size_t window : {std::size_t{1}, std::size_t{3}, std::size_t{100}, json::Reader::kDefaultFileWindow}) {
        std::FILE* f = file_with(text);
        if (!f) {
            ADD_FAILURE() << "tmpfile failed";
            return first;
        }
        json::Reader file(f, nesting_limit, window);
        Outcome o = run_once(file, fn);
        std::fclose(f);
        EXPECT_EQ(first.summary(), o.summary()) << "file window " << window << " differs";
    }
    return first;
}

}  // namespace lyrabox::test
