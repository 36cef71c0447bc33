// The nesting scan of JSON text: brackets inside strings do not count, and the scan stops early.
#include <gtest/gtest.h>

#include <string>

#include "core/JsonNesting.h"

using namespace corvx;

namespace {

std::string Nested(size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonNesting, CountsArraysAndObjectsButNotBracketsInStrings) {
    const struct {
        std::string text;
        size_t depth;
    } cases[] = {
        {"", 0},
        {"42", 0},
        {"{}", 1},
        {R"({"a":[1,{"b":[]}]})", 4},
        {R"({"a":"[[[[{{{{"})", 1},
        {R"({"a":"\"[[[[","b":[]})", 2},  // an escaped quote does not end the string
        {R"({"a":"\\","b":[]})", 2},      // an escaped backslash does not escape the quote
        {"]]]][[", 2},                    // stray closers never go below zero
        {Nested(64), 64},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonNesting::Depth(c.text), c.depth) << c.text;
}

TEST(JsonNesting, StopsAtTheLimitAndRefusesDeeperDocumentsNamingTheFile) {
    EXPECT_EQ(JsonNesting::Depth(Nested(100000)), JsonNesting::MaxDepth + 1);
    EXPECT_NO_THROW(JsonNesting::Check(Nested(JsonNesting::MaxDepth, '{', '}'), "a.json"));
    try {
        JsonNesting::Check(Nested(JsonNesting::MaxDepth + 1), "a.json");
        ADD_FAILURE() << "no refusal";
    } catch (const JsonTooDeepError& error) {
        EXPECT_EQ(std::string(error.what()), "a.json nests arrays or objects deeper than 64 levels");
    }
}

}  // namespace
