// Libraries opened on first use: the first name that opens is kept, and a missing library or function
// is a clear error naming it rather than a crash.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/posix/LazyLibrary.h"

namespace corvx::testing {
namespace {

TEST(LazyLibraryTest, TheFirstNameThatOpensIsKeptAndItsFunctionsAnswer) {
    LazyLibrary library({"libcorvx-no-such-library.so.0", "libm.so.6"});
    double (*cosine)(double) = nullptr;
    library.Bind(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(LazyLibraryTest, AClosedLibraryOpensAgainAtTheNextUse) {
    LazyLibrary library({"libm.so.6"});
    EXPECT_FALSE(library.IsOpen());  // nothing is opened before it is needed
    for (int round = 0; round < 2; ++round) {
        double (*cosine)(double) = nullptr;
        library.Bind(cosine, "cos");
        EXPECT_TRUE(library.IsOpen());
        EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
        library.Close();
        EXPECT_FALSE(library.IsOpen());
    }
}

TEST(LazyLibraryTest, MissingLibrariesAndFunctionsAreNamedInTheError) {
    const struct {
        const char* library;
        const char* symbol;
        const char* named;
    } cases[] = {
        {"libcorvx-no-such-library.so.0", "anything", "libcorvx-no-such-library.so.0"},
        {"libm.so.6", "corvx_no_such_function", "corvx_no_such_function"},
    };
    for (const auto& c : cases) {
        LazyLibrary library({c.library});
        for (int attempt = 0; attempt < 2; ++attempt) {  // and again: the failure is not forgotten
            try {
                library.Symbol(c.symbol);
                ADD_FAILURE() << c.symbol << " was found";
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
            }
        }
    }
}

}  // namespace
}  // namespace corvx::testing
