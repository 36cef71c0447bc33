// The name of the active top-level screen, as the headless run reports it.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "support/FrameState.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class HeadlessHostTest : public FrameTest {};

TEST_F(HeadlessHostTest, NamesTheRootsActiveChild) {
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "none");  // no root at all
    const auto root = Application::SharedRootController();
    const std::pair<int32_t, const char*> names[] = {{0, "startup"}, {1, "menu"},  {2, "loading"},
                                                     {3, "game"},    {-1, "none"}, {4, "none"}};
    for (const auto& [child, name] : names) {
        root->activeChildID = child;
        EXPECT_EQ(HeadlessHost::ActiveControllerName(), name) << "child " << child;
    }
}

}  // namespace
