// Backend preference orders, the candidate attempt with its clean-up and absolution, the replacement
// order after a loss, and the release order of a candidate's native objects.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/BackendSelector.h"

namespace corvx {
namespace {

using K = GraphicsBackendKind;

struct FakeDevice {
    K kind;
};

// A factory and validator scripted per kind: what each raises, and what was released when.
struct Script {
    std::vector<K> failCreate;
    std::vector<K> failValidate;
    std::vector<std::string> events;

    std::function<std::shared_ptr<FakeDevice>(K, CandidateLifetime&)> Create() {
        return [this](K kind, CandidateLifetime& lifetime) {
            events.push_back("create " + KindName(kind));
            lifetime.Own([this, kind] { events.push_back("release " + KindName(kind)); });
            if (std::find(failCreate.begin(), failCreate.end(), kind) != failCreate.end())
                throw std::runtime_error(KindName(kind) + " would not start");
            return std::make_shared<FakeDevice>(FakeDevice{kind});
        };
    }
    std::function<void(FakeDevice&)> Validate() {
        return [this](FakeDevice& device) {
            if (std::find(failValidate.begin(), failValidate.end(), device.kind) != failValidate.end())
                throw std::runtime_error(KindName(device.kind) + " drew nothing");
        };
    }
};

TEST(BackendSelector, PreferenceOrderPerPlatformAndRequest) {
    EXPECT_EQ(BackendSelector::PreferenceOrder("linux", std::nullopt),
              (std::vector<K>{K::Vulkan, K::OpenGL, K::Software}));
    EXPECT_EQ(BackendSelector::PreferenceOrder("macos", std::nullopt),
              (std::vector<K>{K::Metal, K::OpenGL, K::Software}));
    EXPECT_EQ(BackendSelector::PreferenceOrder("windows", std::nullopt),
              (std::vector<K>{K::Vulkan, K::Angle, K::OpenGL, K::Software}));
    EXPECT_EQ(BackendSelector::PreferenceOrder("linux", K::Metal), (std::vector<K>{K::Metal}));
    EXPECT_THROW(BackendSelector::PreferenceOrder("Linux", std::nullopt), DeviceNotSupportedError);
}

TEST(BackendSelector, ARejectedCandidateIsReleasedAndAbsolvedBeforeTheNextIsTried) {
    Script script;
    script.failCreate = {K::Vulkan};
    script.failValidate = {K::OpenGL};
    int absolved = 0;
    auto selection = BackendSelector::Attempt<FakeDevice>({K::Vulkan, K::OpenGL, K::Software},
                                                          script.Create(), script.Validate(), [&] {
                                                              ++absolved;
                                                              script.events.push_back("absolve");
                                                          });
    EXPECT_EQ(selection.Kind, K::Software);
    EXPECT_EQ(selection.DeviceInUse->kind, K::Software);
    EXPECT_EQ(absolved, 2);
    EXPECT_EQ(script.events,
              (std::vector<std::string>{"create Vulkan", "release Vulkan", "absolve", "create OpenGL",
                                        "release OpenGL", "absolve", "create Software"}));
    ASSERT_EQ(selection.Failures.size(), 2u);
    EXPECT_EQ(selection.Failures[0].ToString(),
              "RendererFailure { Kind = Vulkan, Failure = Vulkan would not start }");
    EXPECT_EQ(selection.Failures[1].Kind, K::OpenGL);
    selection.Dispose();
    EXPECT_EQ(script.events.back(), "release Software");
}

TEST(BackendSelector, NoCandidateValidatingListsEveryFailureInOrder) {
    Script script;
    script.failCreate = {K::Metal, K::Software};
    script.failValidate = {K::OpenGL};
    try {
        BackendSelector::Attempt<FakeDevice>({K::Metal, K::OpenGL, K::Software}, script.Create(),
                                             script.Validate(), {});
        FAIL();
    } catch (const AggregateError& error) {
        EXPECT_STREQ(
            error.what(),
            "No desktop renderer completed its validation frame. Passed over: Metal (Metal would not "
            "start), OpenGL (OpenGL drew nothing), Software (Software would not start)");
        EXPECT_EQ(error.Inner.size(), 3u);
    }
}

TEST(BackendSelector, MissingOperationsAreRefusedByName) {
    Script script;
    try {
        BackendSelector::Attempt<FakeDevice>({K::Software}, nullptr, script.Validate(), {});
        FAIL();
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "create");
    }
    try {
        BackendSelector::Attempt<FakeDevice>({K::Software}, script.Create(), nullptr, {});
        FAIL();
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "validate");
    }
}

TEST(GraphicsRecoveryCoordinator, ReplacementOrderStartsWithTheLostKind) {
    EXPECT_EQ(GraphicsRecoveryCoordinator(std::nullopt, "linux").OrderAfter(K::OpenGL),
              (std::vector<K>{K::OpenGL, K::Vulkan, K::Software}));
    EXPECT_EQ(GraphicsRecoveryCoordinator(std::nullopt, "macos").OrderAfter(K::Metal),
              (std::vector<K>{K::Metal, K::OpenGL, K::Software}));
    EXPECT_EQ(GraphicsRecoveryCoordinator(K::OpenGL, "linux").OrderAfter(K::OpenGL),
              (std::vector<K>{K::OpenGL}));
}

TEST(GraphicsRecoveryCoordinator, TheLostDeviceIsReleasedBeforeItsReplacementIsMade) {
    Script script;
    GraphicsRecoveryCoordinator coordinator(std::nullopt, "linux");
    auto lost = BackendSelector::Attempt<FakeDevice>({K::OpenGL}, script.Create(), script.Validate(), {});
    script.events.clear();
    script.failCreate = {K::OpenGL, K::Vulkan};
    auto replacement = coordinator.Recover<FakeDevice>(lost, script.Create(), script.Validate());
    EXPECT_EQ(replacement.Kind, K::Software);
    EXPECT_EQ(script.events.front(), "release OpenGL");
    EXPECT_EQ(coordinator.Recoveries(), 1);
    EXPECT_EQ(lost.DeviceInUse, nullptr);
}

TEST(GraphicsRecoveryCoordinator, NoReplacementNamesEveryKindTried) {
    Script script;
    GraphicsRecoveryCoordinator coordinator(std::nullopt, "linux");
    auto lost = BackendSelector::Attempt<FakeDevice>({K::Software}, script.Create(), script.Validate(), {});
    script.failCreate = {K::Vulkan, K::OpenGL, K::Software};
    try {
        coordinator.Recover<FakeDevice>(lost, script.Create(), script.Validate());
        FAIL();
    } catch (const GraphicsRecoveryFailedException& failure) {
        EXPECT_STREQ(failure.what(),
                     "No renderer replaced the lost device (tried Software, Vulkan, OpenGL).");
        EXPECT_EQ(failure.Tried, (std::vector<K>{K::Software, K::Vulkan, K::OpenGL}));
    }
    EXPECT_EQ(coordinator.Recoveries(), 0);
}

TEST(CandidateLifetime, ReleasesLastOwnedFirstAndReportsEveryFailureAfterAll) {
    std::vector<int> order;
    CandidateLifetime lifetime;
    lifetime.Own([&] { order.push_back(1); });
    lifetime.Own([&] {
        order.push_back(2);
        throw std::runtime_error("two");
    });
    lifetime.Own([&] { order.push_back(3); });
    try {
        lifetime.Dispose();
        FAIL();
    } catch (const AggregateError& error) {
        EXPECT_STREQ(error.what(), "Native candidate cleanup failed.");
        EXPECT_EQ(error.Inner.size(), 1u);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    lifetime.Dispose();
    EXPECT_EQ(order.size(), 3u) << "a second dispose releases nothing";
    EXPECT_THROW(lifetime.Own([] {}), std::logic_error);
}

TEST(CandidateLifetime, AnEmptyReleaseIsRefused) {
    CandidateLifetime lifetime;
    try {
        lifetime.Own({});
        FAIL();
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "resource");
    }
}

// The automatic choice and the GL_RENDERER strings drivers report: Mesa's rasterisers on the processors
// are passed over for the game's own drawing, graphics cards are kept, and an explicit kind always stays.
TEST(BackendSelectorAuto, OpenGlOnTheProcessorsIsPassedOverOnlyInTheAutomaticChoice) {
    struct Case {
        std::string renderer;
        bool processors;
    };
    const std::vector<Case> cases{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"unknown", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackendSelector::DrawsOnProcessors(c.renderer), c.processors) << c.renderer;
        const std::optional<std::string> reason =
            BackendSelector::PassOverReason(std::nullopt, K::OpenGL, c.renderer);
        EXPECT_EQ(reason.has_value(), c.processors) << c.renderer;
        if (reason) {
            EXPECT_NE(reason->find(c.renderer), std::string::npos) << *reason;
            EXPECT_NE(reason->find("the game's own drawing"), std::string::npos) << *reason;
        }
        // --renderer opengl forces it, and no other kind is judged by the GL string.
        EXPECT_EQ(BackendSelector::PassOverReason(K::OpenGL, K::OpenGL, c.renderer), std::nullopt);
        EXPECT_EQ(BackendSelector::PassOverReason(std::nullopt, K::Software, c.renderer), std::nullopt);
        EXPECT_EQ(BackendSelector::PassOverReason(std::nullopt, K::Vulkan, c.renderer), std::nullopt);
    }
}

// Passed over inside the attempt, OpenGL on llvmpipe lands on the software kind with the reason recorded;
// a graphics card's OpenGL is the selection. The order of kinds is the platform's in both.
TEST(BackendSelectorAuto, TheAttemptMovesFromOpenGlOnTheProcessorsToSoftware) {
    for (const std::string renderer :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "NVIDIA GeForce RTX 3060/PCIe/SSE2"}) {
        Script script;
        script.failCreate = {K::Vulkan};
        auto create = script.Create();
        const std::function<std::shared_ptr<FakeDevice>(K, CandidateLifetime&)> probed =
            [&](K kind, CandidateLifetime& lifetime) {
                if (auto reason = BackendSelector::PassOverReason(std::nullopt, kind, renderer))
                    throw std::runtime_error(*reason);
                return create(kind, lifetime);
            };
        const auto order = BackendSelector::PreferenceOrder("linux", std::nullopt);
        auto selection = BackendSelector::Attempt<FakeDevice>(order, probed, script.Validate(), {});
        const bool processors = BackendSelector::DrawsOnProcessors(renderer);
        EXPECT_EQ(selection.Kind, processors ? K::Software : K::OpenGL) << renderer;
        ASSERT_EQ(selection.Failures.size(), processors ? 2u : 1u) << renderer;
        if (processors) {
            EXPECT_EQ(selection.Failures[1].Kind, K::OpenGL);
            EXPECT_NE(FailureMessage(selection.Failures[1].Failure).find("llvmpipe"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace corvx
