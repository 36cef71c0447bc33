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

// Drives the selection and recovery of a graphics backend with fake devices instead of real
// drivers. A Script supplies the create and validate functions, fails the kinds it is told to and
// logs each creation and release, so a test can compare the whole order of events. Its functions
// keep a pointer to the Script and read its lists at each call, so the lists may change between
// attempts. The remaining tests check the preference orders, the release rules of a lifetime and
// the judging of OpenGL by its renderer string.
struct FakeDevice {
    K kind;
};

// A factory and validator scripted per kind: what each raises, and what was released when.
struct Script {
    // Kinds whose creation throws after their release has been registered, like a device that got
    // only halfway.
    std::vector<K> failCreate;
    // Kinds that are created normally but throw when they are validated.
    std::vector<K> failValidate;
    // Creations and releases in the order they happen. Validation adds nothing, so a rejected
    // validation shows only as a release after its creation.
    std::vector<std::string> events;

    std::function<std::shared_ptr<FakeDevice>(K, CandidateLifetime&)> Create() {
        return [this](K kind, CandidateLifetime& lifetime) {
            events.push_back("create " + KindName(kind));
            // Registered before the possible throw, so that a failed creation still has something
            // to release. It captures this, so the Script must outlive every selection made from
            // it.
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
    // An explicit request is the whole order, with no fallback behind it, even for a kind that
    // Linux would not choose by itself.
    EXPECT_EQ(BackendSelector::PreferenceOrder("linux", K::Metal), (std::vector<K>{K::Metal}));
    // Platform names are matched by exact case, and an unknown one throws instead of getting a
    // default order.
    EXPECT_THROW(BackendSelector::PreferenceOrder("Linux", std::nullopt), DeviceNotSupportedError);
}

// Vulkan fails in creation and OpenGL in validation, so both ways of being rejected go through the
// same steps: release, absolve, next kind.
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
    // Once for each of the two rejected kinds; the chosen one is not absolved.
    EXPECT_EQ(absolved, 2);
    EXPECT_EQ(script.events,
              (std::vector<std::string>{"create Vulkan", "release Vulkan", "absolve", "create OpenGL",
                                        "release OpenGL", "absolve", "create Software"}));
    ASSERT_EQ(selection.Failures.size(), 2u);
    EXPECT_EQ(selection.Failures[0].ToString(),
              "RendererFailure { Kind = Vulkan, Failure = Vulkan would not start }");
    EXPECT_EQ(selection.Failures[1].Kind, K::OpenGL);
    // The log ended with "create Software" until now: the chosen device's release stays with the
    // selection until it is disposed.
    selection.Dispose();
    EXPECT_EQ(script.events.back(), "release Software");
}

TEST(BackendSelector, NoCandidateValidatingListsEveryFailureInOrder) {
    Script script;
    script.failCreate = {K::Metal, K::Software};
    script.failValidate = {K::OpenGL};
    try {
        // The absolve step may be left empty, unlike create and validate, which are refused when
        // missing.
        BackendSelector::Attempt<FakeDevice>({K::Metal, K::OpenGL, K::Software}, script.Create(),
                                             script.Validate(), {});
        FAIL();
    } catch (const AggregateError& error) {
        EXPECT_STREQ(
            error.what(),
            "No desktop renderer completed its validation frame. Passed over: Metal (Metal would not "
            "start), OpenGL (OpenGL drew nothing), Software (Software would not start)");
        // One inner error for each kind, whether it failed in creation or in validation.
        EXPECT_EQ(error.Inner.size(), 3u);
    }
}

// The exception's text is the bare name of the missing argument, which tells the two refusals
// apart.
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

// The lost kind moves to the front and the others keep their order: on Linux, Vulkan, OpenGL,
// Software becomes OpenGL, Vulkan, Software when OpenGL is lost. A requested kind stays the only
// candidate.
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
    // Drops the first attempt's events, so that the front of the log belongs to the recovery.
    script.events.clear();
    // Set only now because OpenGL had to succeed in the first attempt. With Vulkan failing as
    // well, the recovery has to go on to Software.
    script.failCreate = {K::OpenGL, K::Vulkan};
    auto replacement = coordinator.Recover<FakeDevice>(lost, script.Create(), script.Validate());
    EXPECT_EQ(replacement.Kind, K::Software);
    // A candidate logs its creation before its release, so a release at the front can only be that
    // of the lost device.
    EXPECT_EQ(script.events.front(), "release OpenGL");
    EXPECT_EQ(coordinator.Recoveries(), 1);
    // Recover empties the selection it is given, so the caller's old one no longer holds a device.
    EXPECT_EQ(lost.DeviceInUse, nullptr);
}

TEST(GraphicsRecoveryCoordinator, NoReplacementNamesEveryKindTried) {
    Script script;
    GraphicsRecoveryCoordinator coordinator(std::nullopt, "linux");
    auto lost = BackendSelector::Attempt<FakeDevice>({K::Software}, script.Create(), script.Validate(), {});
    // The lost device was made before this line, so only the replacements fail.
    script.failCreate = {K::Vulkan, K::OpenGL, K::Software};
    try {
        coordinator.Recover<FakeDevice>(lost, script.Create(), script.Validate());
        FAIL();
    } catch (const GraphicsRecoveryFailedException& failure) {
        EXPECT_STREQ(failure.what(),
                     "No renderer replaced the lost device (tried Software, Vulkan, OpenGL).");
        // The order tried is also kept as data, the lost kind first, and not only in the message.
        EXPECT_EQ(failure.Tried, (std::vector<K>{K::Software, K::Vulkan, K::OpenGL}));
    }
    // Only a recovery that yields a device is counted.
    EXPECT_EQ(coordinator.Recoveries(), 0);
}

// The second of three releases throws. The first must still run, and the error is reported only
// after that.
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
        // Only the release that threw is listed, not the two that succeeded.
        EXPECT_EQ(error.Inner.size(), 1u);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    lifetime.Dispose();
    EXPECT_EQ(order.size(), 3u) << "a second dispose releases nothing";
    // After the dispose nothing would run a new release, so owning one is refused instead of being
    // silently lost.
    EXPECT_THROW(lifetime.Own([] {}), std::logic_error);
}

// Refused when it is handed over, because calling an empty std::function during the clean-up would
// throw there, far from the mistake.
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
    // The match ignores case, as the second entry shows. LLVM in the string is not enough: the AMD
    // card's driver names it too and must be kept.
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
            // The reason has to quote the driver's own string, so a reader can see what was
            // judged.
            EXPECT_NE(reason->find(c.renderer), std::string::npos) << *reason;
            EXPECT_NE(reason->find("the game's own drawing"), std::string::npos) << *reason;
        }
        // --renderer opengl forces it, and no other kind is judged by the GL string.
        EXPECT_EQ(BackendSelector::PassOverReason(K::OpenGL, K::OpenGL, c.renderer), std::nullopt);
        EXPECT_EQ(BackendSelector::PassOverReason(std::nullopt, K::Software, c.renderer), std::nullopt);
        EXPECT_EQ(BackendSelector::PassOverReason(std::nullopt, K::Vulkan, c.renderer), std::nullopt);
    }
}

// OpenGL on the processors is put behind the game's own drawing, not dropped: the software kind is tried
// first, and when it fails its check the validated OpenGL is the selection after all, with only the kinds
// that really failed among its failures. A graphics card's OpenGL keeps its place; a put-back kind that
// is the last of the order is tried again at once; a kind put back twice fails; and when the second
// turn fails too, the aggregate names that failure in place of the putting back.
TEST(BackendSelectorAuto, OpenGlOnTheProcessorsIsTriedAfterSoftwareAndIsTheFallbackWhenSoftwareFails) {
    const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const std::string card = "NVIDIA GeForce RTX 3060/PCIe/SSE2";
    // Dereferenced unchecked, so it relies on llvmpipe being passed over, which the test above
    // establishes. The text is taken from the selector so that the expected failures follow its
    // wording.
    const std::string putBack = *BackendSelector::PassOverReason(std::nullopt, K::OpenGL, llvmpipe);
    const std::vector<K> automatic = BackendSelector::PreferenceOrder("linux", std::nullopt);
    struct Case {
        const char* what;
        std::string renderer;
        std::vector<K> order;
        std::vector<K> failValidate;
        bool openGlFailsLater = false;  // its device cannot be made on its second turn
        bool putBackEveryTime = false;  // create puts OpenGL back on every turn, not once
        // Also picks the branch below: a value expects a selection, none expects an
        // AggregateError.
        std::optional<K> chosen;        // none: every kind failed
        std::string failures;           // DescribeFailures of the selection's failures or the aggregate
        std::vector<std::string> events;
        // Two means that OpenGL was put back and then tried again; one means that its first turn
        // settled it or that Software won before a second.
        int openGlTurns;
    };
    // DescribeFailures and the aggregate's message share this wording, so one expected string
    // serves both outcomes.
    const std::string prefix = "No desktop renderer completed its validation frame. Passed over: ";
    // A putting back is listed as a failure only if OpenGL gets no better ending. When Software
    // wins, it stays in the list. When OpenGL is chosen on its second turn, it disappears. When
    // that turn fails too, the later failure replaces it and stands after Software's.
    const Case cases[] = {
        {"the game's own drawing passes",
         llvmpipe,
         automatic,
         {},
         false,
         false,
         K::Software,
         prefix + "Vulkan (Vulkan would not start), OpenGL (" + putBack + ")",
         {"create Vulkan", "release Vulkan", "create Software"},
         1},
        {"the game's own drawing fails its check",
         llvmpipe,
         automatic,
         {K::Software},
         false,
         false,
         K::OpenGL,
         prefix + "Vulkan (Vulkan would not start), Software (Software drew nothing)",
         {"create Vulkan", "release Vulkan", "create Software", "release Software", "create OpenGL"},
         2},
        {"both fail",
         llvmpipe,
         automatic,
         {K::Software},
         true,
         false,
         std::nullopt,
         prefix + "Vulkan (Vulkan would not start), Software (Software drew nothing), OpenGL (OpenGL would "
                  "not start)",
         {"create Vulkan", "release Vulkan", "create Software", "release Software", "create OpenGL",
          "release OpenGL"},
         2},
        {"a graphics card",
         card,
         automatic,
         {K::Software},
         false,
         false,
         K::OpenGL,
         prefix + "Vulkan (Vulkan would not start)",
         {"create Vulkan", "release Vulkan", "create OpenGL"},
         1},
        {"the software kind left out by the crash marker",
         llvmpipe,
         {K::Vulkan, K::OpenGL},
         {},
         false,
         false,
         K::OpenGL,
         prefix + "Vulkan (Vulkan would not start)",
         {"create Vulkan", "release Vulkan", "create OpenGL"},
         2},
        {"put back twice",
         llvmpipe,
         {K::OpenGL, K::Software},
         {K::Software},
         false,
         true,
         std::nullopt,
         prefix + "Software (Software drew nothing), OpenGL (" + putBack + ")",
         {"create Software", "release Software"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script script;
        script.failCreate = {K::Vulkan};
        script.failValidate = c.failValidate;
        // Holds a pointer to the script, so a kind added to failCreate later still takes effect.
        auto create = script.Create();
        int openGlTurns = 0, turns = 0;
        // As the host's create: the probe's driver decides OpenGL's first turn only.
        const std::function<std::shared_ptr<FakeDevice>(K, CandidateLifetime&)> probed =
            [&](K kind, CandidateLifetime& lifetime) {
                ++turns;
                // The increment comes before the || so that every OpenGL turn is counted, even
                // when each one is put back.
                if (kind == K::OpenGL && (++openGlTurns == 1 || c.putBackEveryTime)) {
                    // Empty for a graphics card, which then goes on to an ordinary creation in its
                    // first turn. A thrown demotion leaves before create is called, so a put-back
                    // turn appears in neither the creations nor the releases.
                    if (auto reason = BackendSelector::PassOverReason(std::nullopt, kind, c.renderer))
                        throw KindDemotedError(*reason);
                }
                // Added just before the second creation, which then registers its release and
                // throws, giving "create OpenGL" and "release OpenGL" at the end of the log.
                if (kind == K::OpenGL && openGlTurns == 2 && c.openGlFailsLater)
                    script.failCreate.push_back(K::OpenGL);
                return create(kind, lifetime);
            };
        // In the case where Software fails its check there are four turns: Vulkan, OpenGL put
        // back, Software and OpenGL again. The last one is selected, so three are absolved; when
        // both fail, all four are.
        int absolved = 0;
        const auto absolve = [&] { ++absolved; };
        if (c.chosen) {
            auto selection =
                BackendSelector::Attempt<FakeDevice>(c.order, probed, script.Validate(), absolve);
            EXPECT_EQ(selection.Kind, *c.chosen);
            EXPECT_EQ(selection.DeviceInUse->kind, *c.chosen);
            EXPECT_EQ(BackendSelector::DescribeFailures(selection.Failures), c.failures);
            // The selection's own device lives on (its lifetime goes with the selection).
            EXPECT_EQ(script.events, c.events);
        } else {
            try {
                BackendSelector::Attempt<FakeDevice>(c.order, probed, script.Validate(), absolve);
                // Does not leave the test as FAIL would, so the events and counts below are still
                // compared.
                ADD_FAILURE() << "a selection was made";
            } catch (const AggregateError& error) {
                EXPECT_EQ(std::string(error.what()), c.failures);
            }
            EXPECT_EQ(script.events, c.events);
        }
        EXPECT_EQ(openGlTurns, c.openGlTurns);
        // Every turn that did not end in the selection was absolved, a putting back too.
        EXPECT_EQ(absolved, turns - (c.chosen ? 1 : 0));
    }
}

}  // namespace
}  // namespace corvx
