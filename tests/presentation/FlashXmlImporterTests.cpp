// Flash-XML importer: the key frame grammar, the tracks, action grouping, every refusal with its
// message (hostile files included), and the per-path cache under concurrent first use.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "presentation/FlashXmlImporter.h"
#include "support/TempContentFolder.h"

namespace corvx {
namespace {

using testing::TempContentFolder;

// ---- Key frame pieces

struct TokenCase {
    // Passed to ParseToken as it stands, without the splitting at '+' that a whole track goes
    // through.
    const char* piece;
    std::optional<std::string> value;  // none: the piece is refused
    // Stays unused when the piece is refused, as does the time.
    int32_t transition = 0;
    float time = 0;
};

class KeyFrameTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(KeyFrameTokens, SplitAtTheLastParenthesisAndTheLastCloseAt) {
    const TokenCase& c = GetParam();
    // A refusal must quote the piece unchanged, so that a faulty key frame can be found in its
    // file by searching for it.
    if (!c.value) {
        try {
            FlashXmlImporter::ParseToken(c.piece);
            FAIL() << "accepted " << c.piece;
        } catch (const FlashXmlTokenError& error) {
            EXPECT_EQ(std::string(error.what()), "Invalid keyframe token: '" + std::string(c.piece) + "'.");
        }
        // A refused piece yields no token to compare.
        return;
    }
    const FlashXmlImporter::Token token = FlashXmlImporter::ParseToken(c.piece);
    EXPECT_EQ(token.Value, *c.value);
    EXPECT_EQ(token.Transition, c.transition);
    EXPECT_FLOAT_EQ(token.Time, c.time);
}

// In "1(2)@3)@4" the last ")@" stands before the 4 and the last "(" after the 1, so the transition
// text is "2)@3", which is no number and reads as 0. In "f(a)(3)@1" the earlier parentheses stay
// in the value. Bad or overflowing numbers become 0, whereas a missing "(" or ")@", or the two in
// the wrong order, refuses the piece. An empty value passes, since judging values is left to the
// track parsers.
INSTANTIATE_TEST_SUITE_P(
    Grammar, KeyFrameTokens,
    ::testing::Values(TokenCase{"10,20(0)@0", "10,20", 0, 0}, TokenCase{"30,40(2)@0.5", "30,40", 2, 0.5f},
                      TokenCase{"abc(0)@1", "abc", 0, 1}, TokenCase{"1(7)@x", "1", 7, 0},
                      TokenCase{"1(x)@2", "1", 0, 2}, TokenCase{"1( -3 )@2", "1", -3, 2},
                      TokenCase{"1(+4)@ 2.5 ", "1", 4, 2.5f}, TokenCase{"1(99999999999)@2", "1", 0, 2},
                      TokenCase{"1(2)@1e39", "1", 2, 0}, TokenCase{"1(2)@-1.5e-1", "1", 2, -0.15f},
                      TokenCase{"f(a)(3)@1", "f(a)", 3, 1}, TokenCase{"(1)@2", "", 1, 2},
                      TokenCase{"1(2)@3)@4", "1", 0, 4}, TokenCase{"10,20@1", std::nullopt},
                      TokenCase{"1)@2(3", std::nullopt}, TokenCase{"1(2)3", std::nullopt},
                      TokenCase{"plain", std::nullopt}));

// ---- Tracks

TEST(FlashXmlTracks, PositionKeyFramesKeepTransitionAndTimeSinceThePreviousFrame) {
    // The blanks and the extra '+' between the pieces add no key frame and do not disturb the 30
    // that follows.
    const auto frames = FlashXmlImporter::ParseFloat2Track(" 10,20(0)@0 + +30, 40(2)@0.5 ");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].X, 10);
    EXPECT_EQ(frames[0].Y, 20);
    EXPECT_EQ(frames[0].Transition, 0);
    EXPECT_EQ(frames[0].TimeOffset, 0);
    EXPECT_EQ(frames[1].X, 30);
    EXPECT_EQ(frames[1].Y, 40);
    EXPECT_EQ(frames[1].Transition, 2);
    // Half a second after the previous key frame, not a position on the timeline's clock.
    EXPECT_FLOAT_EQ(frames[1].TimeOffset, 0.5f);
}

TEST(FlashXmlTracks, WrongComponentCountsDropKeyFramesButBadNumbersReadAsZero) {
    // Three components and one component are both wrong for a pair and are dropped. "10," does
    // count as two, its second being blank, so one key frame remains.
    EXPECT_TRUE(FlashXmlImporter::ParseFloat2Track("10,20,30(0)@1+10(0)@1+10,(0)@1").size() == 1);
    EXPECT_EQ(FlashXmlImporter::ParseFloat2Track("10,(0)@1")[0].Y, 0);
    const auto rot = FlashXmlImporter::ParseFloat1Track("abc(0)@1+1,2(0)@1+1e39(0)@1");
    ASSERT_EQ(rot.size(), 3u);
    EXPECT_EQ(rot[0].Value, 0);
    EXPECT_EQ(rot[1].Value, 0);  // the whole VALUE is one number
    EXPECT_EQ(rot[2].Value, 0);  // beyond a float
    const auto color = FlashXmlImporter::ParseFloat4Track("1,0.5,0.25,0(3)@1+1,1,1(0)@1");
    // The second piece has three components where four are needed; it vanishes without an error.
    ASSERT_EQ(color.size(), 1u);
    EXPECT_EQ(color[0].G, 0.5f);
    EXPECT_EQ(color[0].B, 0.25f);
    EXPECT_EQ(color[0].Transition, 3);
}

TEST(FlashXmlTracks, EmptyTimelineIdsSkipEmptyEntriesAndReadNonNumbersAsZero) {
    // The blank entry between the two semicolons disappears, but "x" and the overflowing number
    // stay in the list as id 0, so a mistyped entry names timeline 0.
    EXPECT_EQ(FlashXmlImporter::ParseEmptyTimelineIds(" 1; 3;;x; -2 ;99999999999"),
              (std::vector<int32_t>{1, 3, 0, -2, 0}));
}

TEST(FlashXmlTracks, MalformedPieceInAnyTrackIsRefusedWithThePiece) {
    // One good piece does not save the track: a piece that breaks the grammar throws, unlike a
    // wrong component count, which drops a single key frame.
    EXPECT_THROW(FlashXmlImporter::ParseFloat1Track("1(0)@0+ 2@1 "), FlashXmlTokenError);
    try {
        FlashXmlImporter::ParseActionTrack("AC_SV,self,0,1(0)@0+AC_SV,self,0,1@1");
        FAIL();
    } catch (const FlashXmlTokenError& error) {
        EXPECT_STREQ(error.what(), "Invalid keyframe token: 'AC_SV,self,0,1@1'.");
    }
}

// ---- Action groups

TEST(FlashXmlActions, PiecesOfOneInstantFormOneGroupInTheirOrder) {
    // The AC_SRC piece at 0.0001 still counts as the same instant and joins the group at 0.5,
    // while 0.0002 is enough to open a new one. The limit lies between these two values.
    const auto groups = FlashXmlImporter::ParseActionTrack(
        "AC_SV,arm,0,1(0)@0+AC_SDQ,arm,3,0(4)@0+AC_SV,arm,0,0(0)@0.5+AC_SRC,self,1,2(0)@0.0001+"
        "AC_SAP,self,1,2,extra(0)@0.0002");
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[0].Commands.size(), 2u);
    EXPECT_EQ(groups[0].TimeOffset, 0);
    EXPECT_EQ(groups[0].Commands[0].Code, "AC_SV");
    EXPECT_EQ(groups[0].Commands[0].Target, "arm");
    EXPECT_EQ(groups[0].Commands[0].Param2, "1");
    EXPECT_EQ(groups[0].Commands[1].Code, "AC_SDQ");
    EXPECT_EQ(groups[0].Commands[1].Param1, "3");
    // A joining piece's own transition and time are not used.
    EXPECT_EQ(groups[0].Transition, 0);
    // The group keeps the time of the piece that opened it; the 0.0001 of the piece that joined is
    // not added.
    EXPECT_FLOAT_EQ(groups[1].TimeOffset, 0.5f);
    ASSERT_EQ(groups[1].Commands.size(), 2u);
    EXPECT_EQ(groups[1].Commands[1].Code, "AC_SRC");
    // Counted without the 0.0001 of the joined piece before it, which is lost rather than carried
    // over.
    EXPECT_FLOAT_EQ(groups[2].TimeOffset, 0.0002f);
    EXPECT_EQ(groups[2].Commands[0].Param2, "2");  // components past the fourth are ignored
}

TEST(FlashXmlActions, ShortPiecesAreSkippedAndOpenNoGroup) {
    // The first piece has three components instead of four and is skipped together with its 0.3 s,
    // which does not move to the next group. The second piece then opens a group even though its
    // time is 0, because there is none to join.
    const auto groups = FlashXmlImporter::ParseActionTrack("AC_SV,self,1(0)@0.3+AC_SV,self,0,1(2)@0");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].TimeOffset, 0);
    EXPECT_EQ(groups[0].Transition, 2);
    EXPECT_TRUE(FlashXmlImporter::ParseActionTrack("AC_SV,self(0)@1").empty());
}

// ---- Files

std::string Animation(const std::string& body, const std::string& src = "fx_sleep") {
    // The body goes in unescaped, so callers can pass elements or deliberately broken markup. The
    // default src is a name the importer supports; tests of unknown names pass their own.
    return "<FlashAnimation width=\"200\" height=\"100\" src=\"" + src + "\">" + body + "</FlashAnimation>";
}

TEST(FlashXmlFiles, ReadsPartsTimelinesAndRootTimelinesInFileOrder) {
    TempContentFolder content;
    content.Write("images/animations/a.xml", Animation(R"(
        <Image name="arm" src="fx_sleep" quadToDraw="2" anchorX="1.5" anchorY="-2" rotationCenterX="3"
               rotationCenterY="4">
          <Timeline ID="3"><Pos>1,2(0)@0</Pos></Timeline>
          <Timeline ID="1"><Rot>5(0)@0</Rot></Timeline>
          <Timeline ID="3"><Pos>7,8(0)@0</Pos><Action>AC_SV,self,0,1(0)@0.25</Action></Timeline>
          <EmptyTimelines>4;5</EmptyTimelines>
          <EmptyTimelines>6</EmptyTimelines>
        </Image>
        <Timeline ID="0"><Action>AC_SV,x,0,1(0)@0.5+AC_SV,x,0,0(0)@1.25</Action></Timeline>
        <Image src="fx_sleep" quadToDraw="zz"/>
        <Timeline ID="0"><Action>AC_SV,x,0,1(0)@2</Action></Timeline>
        <Timeline ID="7"/>)"));
    const auto definition = FlashXmlImporter::ParseFile("images/animations/a.xml");
    EXPECT_EQ(definition->TextureName, "fx_sleep");
    EXPECT_EQ(definition->Width, 200);
    EXPECT_EQ(definition->Height, 100);
    ASSERT_EQ(definition->Parts.size(), 2u);
    const FlashXmlPartDefinition& arm = definition->Parts[0];
    EXPECT_EQ(arm.Name, "arm");
    EXPECT_EQ(arm.QuadToDraw, 2);
    EXPECT_EQ(arm.AnchorX, 1.5f);
    EXPECT_EQ(arm.AnchorY, -2);
    EXPECT_EQ(arm.RotationCenterX, 3);
    EXPECT_EQ(arm.RotationCenterY, 4);
    // The first EmptyTimelines element is the one read; the 6 in the second is ignored.
    EXPECT_EQ(arm.EmptyTimelineIds, (std::vector<int32_t>{4, 5}));
    // The later timeline 3 replaces the earlier in its place.
    std::vector<int32_t> ids;
    // Iteration follows the order of first appearance, so the repeated id 3 keeps its place ahead
    // of 1.
    for (const auto& entry : arm.Timelines) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 1}));
    // The 7 comes from the later element, which replaces the whole earlier timeline and is not
    // merged with it.
    EXPECT_EQ(arm.Timelines.Find(3)->Pos[0].X, 7);
    EXPECT_EQ(arm.Timelines.Find(3)->Action.size(), 1u);
    EXPECT_EQ(definition->Parts[1].Name, "");
    // A quad that is no number falls back to 0 and does not fail the file.
    EXPECT_EQ(definition->Parts[1].QuadToDraw, 0);
    ASSERT_EQ(definition->RootTimelines.Size(), 2u);
    // The later timeline 0 lasts 2 s. Had the earlier one been kept it would be 0.5 + 1.25 = 1.75
    // s, and a merge would give 3.75 s. The duration is stored both in this table and in the
    // timeline itself, and the two must agree.
    EXPECT_EQ(*definition->RootTimelineDurations.Find(0), 2.0f);
    EXPECT_EQ(definition->RootTimelines.Find(0)->DurationSeconds, 2.0f);
    // A root timeline without key frames is still recorded, with no length.
    EXPECT_EQ(*definition->RootTimelineDurations.Find(7), 0.0f);
}

TEST(FlashXmlFiles, TheShippedSplashReads) {
    // Read straight from the source tree and passed on as text, so this test needs no temporary
    // content folder.
    std::ifstream file(std::filesystem::path(CORVX_SOURCE_DIR) /
                       "content/images/animations/brenn_splash.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A stream that failed to open gives an empty string; stopping here shows a wrong path as
    // such, and not as a missing root element.
    ASSERT_FALSE(text.empty());
    const auto definition = FlashXmlImporter::ParseText(text);
    EXPECT_EQ(definition->TextureName, "brennix_logo_anim");
    EXPECT_FALSE(definition->Parts.empty());
    EXPECT_NE(definition->RootTimelines.Find(0), nullptr);
}

// ---- Refusals

struct RefusalCase {
    // Becomes part of the test's name, so it must be unique in the list and free of spaces and
    // punctuation.
    const char* name;
    std::string text;
    // The start of the message for a content error, but the whole message for a key frame piece
    // error.
    std::string message;
    bool token = false;  // a key frame piece error rather than a content error
};

class FlashXmlRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FlashXmlRefusals, NameTheFaultAndTheFile) {
    TempContentFolder content;
    // Goes through a real file because the errors must also carry the path, which plain text would
    // not give them.
    content.Write("images/animations/bad.xml", GetParam().text);
    try {
        FlashXmlImporter::ParseFile("images/animations/bad.xml");
        FAIL() << "accepted";
    } catch (const FlashXmlContentError& error) {
        // Fails a case that expected a piece error but got a content error; the other handler
        // checks the reverse.
        EXPECT_FALSE(GetParam().token);
        // Compared as a prefix, because "Flash XML could not be read: " is followed by detail from
        // the XML reader that the test does not pin down.
        EXPECT_EQ(std::string(error.what()).substr(0, GetParam().message.size()), GetParam().message);
        EXPECT_EQ(error.FileName(), "images/animations/bad.xml");
    } catch (const FlashXmlTokenError& error) {
        EXPECT_TRUE(GetParam().token);
        EXPECT_EQ(std::string(error.what()), GetParam().message);
        EXPECT_EQ(error.FileName(), "images/animations/bad.xml");
    }
}

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    // The innermost text is a valid key frame for a pair, so inside a Pos track the depth is the
    // one thing wrong with it.
    text += "1,2(0)@0";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// PartBeforeRoot has two faults, a part without src and an unknown root src, and the part's is the
// one reported, which fixes the order of the checks. A src of blanks counts as missing, yet one
// with a leading blank is looked up untrimmed and rejected. VeryDeep nests 200000 elements, so the
// limit of 64 has to act before any recursion can exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Messages, FlashXmlRefusals,
    ::testing::Values(
        RefusalCase{"Empty", "", "Flash XML is missing a root element."},
        RefusalCase{"OnlyAComment", "<!-- nothing -->", "Flash XML is missing a root element."},
        RefusalCase{"WrongRoot", "<Animation src=\"fx_sleep\"/>", "Unexpected root element 'Animation'."},
        RefusalCase{"PrefixedWrongRoot", "<x:Anim xmlns:x=\"u\"/>", "Unexpected root element 'Anim'."},
        RefusalCase{"NoRootSrc", "<FlashAnimation/>", "Flash XML animation src is missing."},
        RefusalCase{"BlankRootSrc", Animation("", " "), "Flash XML animation src is missing."},
        RefusalCase{"UnknownRootSrc", Animation("", "no_such_image"),
                    "Unsupported Flash XML animation src 'no_such_image'."},
        RefusalCase{"PartBeforeRoot", Animation("<Image/>", "no_such_image"),
                    "Flash XML image src is missing."},
        RefusalCase{"UntrimmedPartSrc", Animation("<Image src=\" fx_sleep\"/>"),
                    "Unsupported Flash XML image src ' fx_sleep'."},
        RefusalCase{"BadPiece",
                    Animation("<Image src=\"fx_sleep\"><Timeline><Scale>1,1(0)@0+10,20@1</Scale>"
                              "</Timeline></Image>"),
                    "Invalid keyframe token: '10,20@1'.", true},
        RefusalCase{"BadRootPiece", Animation("<Timeline><Action>AC_SV,a,0,1</Action></Timeline>"),
                    "Invalid keyframe token: 'AC_SV,a,0,1'.", true},
        RefusalCase{"Unclosed", "<FlashAnimation src=\"fx_sleep\"><Image>", "Flash XML could not be read: "},
        RefusalCase{"NotXml", std::string("\x01\xff{}", 4), "Flash XML is missing a root element."},
        RefusalCase{"BadAttribute", "<FlashAnimation src=fx_sleep/>", "Flash XML could not be read: "},
        RefusalCase{
            "DeepInsideATrack",
            Animation("<Image src=\"fx_sleep\"><Timeline><Pos>" + Nested(100) + "</Pos></Timeline></Image>"),
            "Flash XML nests elements deeper than 64 levels."},
        RefusalCase{"VeryDeep", Animation(Nested(200000)),
                    "Flash XML nests elements deeper than 64 levels."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(FlashXmlFiles, ABlankPathIsRefusedBeforeAnyRead) {
    // Tabs and line breaks count as blank too, not just the empty string.
    for (const char* path : {"", "   ", "\t\n"}) {
        try {
            FlashXmlImporter::ParseFile(path);
            FAIL() << "accepted '" << path << "'";
        } catch (const FlashXmlPathError& error) {
            // Has its own error type, apart from the content errors, because the fault lies in the
            // argument and there is no file to name.
            EXPECT_STREQ(error.what(), "XML path is required.");
            EXPECT_STREQ(FlashXmlPathError::ParamName(), "xmlPath");
        }
    }
}

TEST(FlashXmlFiles, AMissingFileFailsAsTheContentReaderDoes) {
    TempContentFolder content;
    EXPECT_THROW(FlashXmlImporter::ParseFile("images/animations/missing.xml"),
                 std::filesystem::filesystem_error);
    // The failed attempt is counted as well. The exact number relies on the count starting from
    // zero in this test.
    EXPECT_EQ(FlashXmlImporter::ParseCount(), 1);
    EXPECT_THROW(FlashXmlImporter::ParseFile("images/animations/missing.xml"),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(FlashXmlImporter::ParseCount(), 2);  // a failure leaves no entry behind
}

TEST(FlashXmlFiles, HugeNumbersReadAsZeroAndNestedTextIsPartOfTheValue) {
    // Each number here is just out of range or not finite, and each reads as 0. The ID -2147483649
    // is one below the smallest 32-bit integer, so that timeline lands under id 0, while
    // -2147483648 still fits and keeps its own id.
    const auto definition = FlashXmlImporter::ParseText(Animation(R"(
        <Image src="fx_sleep" quadToDraw="99999999999" anchorX="1e999" anchorY="-1e39" rotationCenterX="nan">
          <Timeline ID="-2147483649"><Pos>1e39,5(2147483648)@1e300</Pos><Rot>1<b>2</b>(0)@0</Rot></Timeline>
          <Timeline ID="-2147483648"><Pos>1,1(0)@0</Pos></Timeline>
        </Image>)",
                                                                  "fx_sleep"));
    const FlashXmlPartDefinition& part = definition->Parts[0];
    EXPECT_EQ(part.QuadToDraw, 0);
    EXPECT_EQ(part.AnchorX, 0);
    EXPECT_EQ(part.AnchorY, 0);
    EXPECT_EQ(part.RotationCenterX, 0);
    const FlashXmlTimelineDefinition* zero = part.Timelines.Find(0);
    // Stops the test before the pointer is used, should the id not have become 0.
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->Pos[0].X, 0);
    EXPECT_EQ(zero->Pos[0].Y, 5);
    EXPECT_EQ(zero->Pos[0].Transition, 0);
    EXPECT_EQ(zero->Pos[0].TimeOffset, 0);
    // The text of the nested element is joined in place, so the track reads "12(0)@0".
    EXPECT_EQ(zero->Rot[0].Value, 12);
    EXPECT_NE(part.Timelines.Find(-2147483648), nullptr);
}

// ---- The cache

TEST(FlashXmlCache, EightThreadsAskingAtOnceShareOneParse) {
    TempContentFolder content;
    std::string parts;
    // Many parts make the parse long enough for the threads to be likely to overlap in it.
    for (int i = 0; i < 200; ++i)
        parts += "<Image src=\"fx_sleep\"><Timeline><Pos>1,2(0)@0+3,4(0)@1</Pos></Timeline></Image>";
    content.Write("images/animations/shared.xml", Animation(parts));
    // Sized before the threads start, so each writes its own element without a lock and the vector
    // never reallocates under them.
    std::vector<std::shared_ptr<const FlashXmlAnimationDefinition>> seen(8);
    // The count must equal the number of threads; with fewer arrivals they would all wait forever.
    std::latch start(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // An exception leaving this lambda would end the whole test program, so the file must
            // be valid and already written.
            seen[i] = FlashXmlImporter::ParseFile("images/animations/shared.xml");
        });
    // Joining makes the results safe to read here without further synchronisation.
    for (auto& thread : threads) thread.join();
    ASSERT_NE(seen[0], nullptr);
    // Compares pointers, not contents: the threads must hold one and the same definition.
    for (const auto& definition : seen) EXPECT_EQ(definition, seen[0]);
    EXPECT_EQ(seen[0]->Parts.size(), 200u);
    EXPECT_EQ(FlashXmlImporter::ParseCount(), 1);
    EXPECT_EQ(FlashXmlImporter::ParseFile("images/animations/shared.xml"), seen[0]);
    // The call after the race is answered from the cache, so the count stays at 1.
    EXPECT_EQ(FlashXmlImporter::ParseCount(), 1);
}

TEST(FlashXmlCache, PathsAreKeptExactlyAsGiven) {
    TempContentFolder content;
    content.Write("images/animations/a.xml", Animation(""));
    const auto plain = FlashXmlImporter::ParseFile("images/animations/a.xml");
    // Names the same file by another string. The cache key is the path as passed, so this parses
    // again and gives a separate definition.
    const auto absolute = FlashXmlImporter::ParseFile((content.Root() / "images/animations/a.xml").string());
    EXPECT_NE(plain, absolute);
    EXPECT_EQ(absolute->TextureName, "fx_sleep");
    EXPECT_EQ(FlashXmlImporter::ParseCount(), 2);
}

TEST(FlashXmlCache, AFailedParseIsForgottenSoAMendedFileReadsNext) {
    TempContentFolder content;
    // The piece "1@1" has no parentheses, so the parse fails after the file has been read.
    content.Write("images/animations/fix.xml", Animation("<Image src=\"fx_sleep\"><Timeline><Pos>1@1</Pos>"
                                                         "</Timeline></Image>"));
    std::latch start(8);
    std::vector<std::thread> threads;
    // Atomic because the threads may add to it at the same moment.
    std::atomic<int> failures = 0;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            try {
                FlashXmlImporter::ParseFile("images/animations/fix.xml");
            } catch (const FlashXmlTokenError&) {
                // Catches the expected error alone; one of another type would leave the thread and
                // end the program.
                ++failures;
            }
        });
    for (auto& thread : threads) thread.join();
    // Each caller gets the error, whether it ran the parse itself or waited for another thread's.
    EXPECT_EQ(failures, 8);
    // Between 1 and 8, depending on timing: a thread that arrives after a failure was forgotten
    // parses again. The value is therefore noted here and later checks are relative to it.
    const int parsesAfterFailure = FlashXmlImporter::ParseCount();
    EXPECT_GE(parsesAfterFailure, 1);

    // Written after the joins, so no thread can still be reading the broken text.
    content.Write("images/animations/fix.xml", Animation("<Image src=\"fx_sleep\"/>"));
    const auto mended = FlashXmlImporter::ParseFile("images/animations/fix.xml");
    EXPECT_EQ(mended->Parts.size(), 1u);
    EXPECT_EQ(FlashXmlImporter::ParseCount(), parsesAfterFailure + 1);
    // Success is kept where failure was not: the same pointer comes back.
    EXPECT_EQ(FlashXmlImporter::ParseFile("images/animations/fix.xml"), mended);
}

}  // namespace
}  // namespace corvx
