// The tutorial element grammar: each broken value and the words it is rejected with, the values that
// pass, the lenient loading that logs a broken element and keeps the rest, the language filter, the
// placement in scene units, and the fade and path envelopes the prompts get.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "game/tutorials/TutorialPromptLoader.h"
#include "graphics/Texture2D.h"
#include "support/CapturingLog.h"
#include "visual/Timeline.h"
#include "visual/Track.h"

namespace corvx {
namespace {

using testing::ScopedLogCapture;

// A world with no candy and no rockets. Prompts that depend on a body cannot start in it, so what
// starts in these tests starts from the end of loading.
class NoWorld : public ITutorialWorld {
public:
    TutorialBodies ActiveBodies() const override { return {}; }
    std::vector<TutorialRocketState> Rockets() const override { return {}; }
    bool Holds(TutorialEvent, const CandyBody&) const override { return false; }
};

// Visuals without fonts or pictures; it counts what it made.
class PlainFactory : public ITutorialVisualFactory {
public:
    int texts = 0, signs = 0;
    // Null unless a test sets it, in which case signs get a real picture and a colour leads to a
    // tinted one.
    std::shared_ptr<Texture2D> signTexture;
    TutorialSignTints tints;
    std::shared_ptr<TutorialText> CreateText(const pugi::xml_node& element, float x, float y,
                                             float width) override {
        ++texts;
        return TutorialText::Create(element, x, y, width, nullptr, "en");
    }
    std::shared_ptr<TutorialSign> CreateSign(const pugi::xml_node&, int quad,
                                             const std::optional<RGBAColor>& color, float x,
                                             float y) override {
        ++signs;
        // A tinted picture contains just the one quad, so the sign shows its quad 0. Without a
        // colour, or without a picture to tint, the sign uses the shared picture and the element's
        // own quad number.
        if (signTexture && color)
            return TutorialSign::Create(tints.Tinted(signTexture, quad, *color), 0, x, y);
        return TutorialSign::Create(signTexture, quad, x, y);
    }
};

// Owns what the loaders work on. A loader is made anew for each use, but all of them share this
// director and factory, so prompts and tinted pictures add up within a test.
struct LoaderFixture : ::testing::Test {
    NoWorld world;
    TutorialDirector director{world};
    PlainFactory factory;
    // Scale 3, offsets (100, 20) like a centred level.
    LevelPlacement placement{3, 100, 20};
    pugi::xml_document doc;

    // The file name given here is what the rejection messages begin with. The two-part flag tells
    // the loader whether the level's candy comes in halves, which decides whether left and right
    // are valid subjects.
    TutorialPromptLoader Loader(bool twoParts = false, const std::string& language = "en") {
        return TutorialPromptLoader(director, factory, "1_1.xml", language, twoParts, placement);
    }
    // Resetting the document destroys its nodes, so an element from an earlier call must not be
    // used after the next one. The tests therefore parse, and where needed instantiate, one
    // element before they ask for another.
    pugi::xml_node Element(const std::string& xml) {
        doc.reset();
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        return doc.document_element();
    }
    // The rejection message of the element, or "" when it passes.
    std::string Rejection(const std::string& xml, bool twoParts = false) {
        // Parses without adding anything to the director, so many elements can be tried in one
        // test. Just InvalidDataError is turned into text; another exception escapes and fails the
        // test.
        try {
            Loader(twoParts).Parse(Element(xml));
            return "";
        } catch (const InvalidDataError& error) {
            return error.what();
        }
    }
};

TEST_F(LoaderFixture, BrokenValuesAreRejectedNamingTheAttributeAndTheValue) {
    struct Case {
        const char* element;
        const char* message;
    };
    // A few rows need their numbers. A path of 300 at a speed of 100 takes 3 s, but the pass is 0
    // + 2 + 0.5 = 2.5 s. 1e39 is valid as text but too large for a float. An inArea with a piece
    // that is no number reports that piece, while a zero width or a missing number reports the
    // whole value. candyMoved without an area is rejected with an empty inArea, and a hold that
    // never ends cannot be repeated three times.
    const std::vector<Case> cases{
        {R"(<tutorialText showOn="Start"/>)", R"(invalid tutorial showOn="Start")"},
        {R"(<tutorialText showOn="candymoved"/>)", R"(invalid tutorial showOn="candymoved")"},
        {R"(<tutorialText showOn=" start"/>)", R"(invalid tutorial showOn=" start")"},
        {R"(<tutorialText inArea="10,10,0,5"/>)", R"(invalid tutorial inArea="10,10,0,5")"},
        {R"(<tutorialText inArea="10,x,5,5"/>)", R"(invalid tutorial inArea="x")"},
        {R"(<tutorialText inArea="1,2,3"/>)", R"(invalid tutorial inArea="1,2,3")"},
        {R"(<tutorialText showOn="candyMoved"/>)", R"(invalid tutorial inArea="")"},
        {R"(<tutorialText subject="left"/>)", R"(invalid tutorial subject="left")"},
        {R"(<tutorialText subject="Any"/>)", R"(invalid tutorial subject="Any")"},
        {R"(<tutorialText delay="-1"/>)", R"(invalid tutorial delay="-1")"},
        {R"(<tutorialText delay="1,5"/>)", R"(invalid tutorial delay="1,5")"},
        {R"(<tutorialText fadeIn="Infinity"/>)", R"(invalid tutorial fadeIn="Infinity")"},
        {R"(<tutorialText fadeIn="1e39"/>)", R"(invalid tutorial fadeIn="1e39")"},
        {R"(<tutorialText duration="-2"/>)", R"(invalid tutorial duration="-2")"},
        {R"(<tutorialText fadeOut="NaN"/>)", R"(invalid tutorial fadeOut="NaN")"},
        {R"(<tutorialText opacity="1.5"/>)", R"(invalid tutorial opacity="1.5")"},
        {R"(<tutorialText color="#FF800"/>)", R"(invalid tutorial color="#FF800")"},
        {R"(<tutorialText color="#GG8000"/>)", R"(invalid tutorial color="#GG8000")"},
        {R"(<tutorialText color="256,0,0"/>)", R"(invalid tutorial color="256,0,0")"},
        {R"(<tutorialText color="1,2"/>)", R"(invalid tutorial color="1,2")"},
        {R"(<tutorial10 color="#FFFFFF"/>)", R"(invalid tutorial color="#FFFFFF")"},
        {R"(<tutorial11 color="0,0,0"/>)", R"(invalid tutorial color="0,0,0")"},
        {R"(<tutorialText angle="left"/>)", R"(invalid tutorial angle="left")"},
        {R"(<tutorialText size="0"/>)", R"(invalid tutorial size="0")"},
        {R"(<tutorialText lineHeight="-1"/>)", R"(invalid tutorial lineHeight="-1")"},
        {R"(<tutorial01 size="2"/>)", R"(invalid tutorial size="2")"},
        {R"(<tutorial01 lineHeight="1"/>)", R"(invalid tutorial lineHeight="1")"},
        {R"(<tutorialText anim="wave"/>)", R"(invalid tutorial anim="wave")"},
        {R"(<tutorialText repeat="0"/>)", R"(invalid tutorial repeat="0")"},
        {R"(<tutorialText repeat="-5"/>)", R"(invalid tutorial repeat="-5")"},
        {R"(<tutorialText repeat="2.5"/>)", R"(invalid tutorial repeat="2.5")"},
        {R"(<tutorialText duration="-1" repeat="3"/>)", R"(invalid tutorial repeat="3")"},
        {R"(<tutorialText moveDelay="-0.5"/>)", R"(invalid tutorial moveDelay="-0.5")"},
        {R"(<tutorialText moveSpeed="0"/>)", R"(invalid tutorial moveSpeed="0")"},
        {R"(<tutorialText path="100,0,," ease="in"/>)", R"(invalid tutorial path="100,0,,")"},
        {R"(<tutorialText path="100" ease="in"/>)", R"(invalid tutorial path="100")"},
        {R"(<tutorialText path="100,y" ease="in"/>)", R"(invalid tutorial path="100,y")"},
        {R"(<tutorialText path="1,0,2,0,3,0" ease="in,out"/>)", R"(invalid tutorial ease="in,out")"},
        {R"(<tutorialText path="1,0" ease="In"/>)", R"(invalid tutorial ease="In")"},
        {R"(<tutorialText path="300,0" moveSpeed="100" ease="none" fadeIn="0" duration="2" fadeOut="0.5"/>)",
         R"(invalid tutorial path="travel of 3s exceeds the 2.5s pass")"},
        {R"(<tutorial12/>)", R"(invalid tutorial element="tutorial12")"},
        {R"(<tutorial1x/>)", R"(invalid tutorial element="tutorial1x")"},
        {R"(<tutorial00/>)", R"(invalid tutorial element="tutorial00")"},
    };
    // The rows leave out the file name, which is put in front here. Parse gives the plain message;
    // the XML of the element is added only when elements are loaded through LoadAll.
    for (const Case& c : cases)
        EXPECT_EQ(Rejection(c.element), std::string("1_1.xml: ") + c.message) << c.element;
}

TEST_F(LoaderFixture, TheFirstFaultInReadingOrderIsTheOneReported) {
    // The order is the loader's and not that of the attributes in the element: opacity stands
    // first here, yet showOn is reported, and without it delay comes before opacity. Moving a
    // check in the loader changes which fault an author sees.
    EXPECT_EQ(Rejection(R"(<tutorialText opacity="2" showOn="nope" delay="-1"/>)"),
              R"(1_1.xml: invalid tutorial showOn="nope")");
    EXPECT_EQ(Rejection(R"(<tutorialText opacity="2" delay="-1"/>)"),
              R"(1_1.xml: invalid tutorial delay="-1")");
}

TEST_F(LoaderFixture, ValuesAtTheirLimitsPass) {
    // Numbers may have spaces around them and a plus sign, and -0 is not taken as negative, though
    // event names allow no spaces. The area 0.5 wide passes because its width is above zero here;
    // it loses that width later, when it is converted to scene units.
    for (const char* element : {
             R"(<tutorialText/>)",
             R"(<tutorialText opacity="0"/>)",
             R"(<tutorialText delay=" +0.5 " fadeIn="-0" duration="-1"/>)",
             R"(<tutorialText duration="-1" repeat="1"/>)",
             R"(<tutorialText repeat="-1"/>)",
             R"(<tutorialText repeat=" 3 "/>)",
             R"(<tutorialText inArea="10.9,20,30.5,40" showOn="candyMoved"/>)",
             R"(<tutorialText inArea="0,0,0.5,10"/>)",
             R"(<tutorial09 color="#FF8000"/>)",
             R"(<tutorial01 color=" 255 , 128,0"/>)",
             R"(<tutorialText size="1.5" lineHeight="0.8" angle="-12.5"/>)",
             R"(<tutorialText path="100,0,"/>)",
             R"(<tutorialText path="100,0,,0" ease="out"/>)",
         })
        EXPECT_EQ(Rejection(element), "") << element;
    // The same subject is rejected in a level whose candy is whole, so this pair needs the flag
    // set.
    EXPECT_EQ(Rejection(R"(<tutorialText subject="left"/>)", true), "") << "a two-part level has halves";
    EXPECT_EQ(Rejection(R"(<tutorialText subject="right"/>)", true), "");
}

TEST_F(LoaderFixture, TheParsedDefinitionKeepsEveryValue) {
    const auto parsed = Loader().Parse(Element(
        R"(<tutorial03 showOn="ropeCut" subject="primary" inArea="1,2,3,4" delay="0.25" fadeIn="0.5" duration="2" )"
        R"(fadeOut="0.75" opacity="0.5" color="255,128,0" angle="30" group="g" locale="ja"/>)"));
    EXPECT_FALSE(parsed.IsText);
    // The quad counts from 0 and the element names from 1, so tutorial03 has quad 2.
    EXPECT_EQ(parsed.Quad, 2);
    EXPECT_EQ(parsed.Trigger,
              (TutorialTrigger{TutorialEvent::RopeCut, TutorialArea{1, 2, 3, 4}, TutorialSubject::Primary}));
    EXPECT_FLOAT_EQ(parsed.Delay, 0.25f);
    EXPECT_FLOAT_EQ(parsed.FadeIn, 0.5f);
    EXPECT_FLOAT_EQ(parsed.Hold, 2);
    EXPECT_FLOAT_EQ(parsed.FadeOut, 0.75f);
    EXPECT_FLOAT_EQ(parsed.Opacity, 0.5f);
    ASSERT_TRUE(parsed.Color.has_value());
    // Channels given from 0 to 255 are stored from 0 to 1, with the alpha at 1. The element's
    // opacity is kept apart and does not go into the colour.
    EXPECT_EQ(*parsed.Color, (RGBAColor{1, 128.0f / 255.0f, 0, 1}));
    EXPECT_FLOAT_EQ(parsed.Angle, 30);
    EXPECT_EQ(parsed.Group, "g");
    EXPECT_EQ(parsed.Locale, "ja");
    EXPECT_FALSE(parsed.Motion.has_value());

    const auto defaults = Loader().Parse(Element("<tutorialText/>"));
    EXPECT_EQ(defaults.Trigger, TutorialTrigger{});
    // The default hold differs by kind: 5 s for a text and 5.2 s for a sign.
    EXPECT_FLOAT_EQ(defaults.Hold, 5.0f);
    EXPECT_FLOAT_EQ(Loader().Parse(Element("<tutorial01/>")).Hold, 5.2f);
    EXPECT_EQ(defaults.Locale, "");
    // Both ways of writing a colour must give the same value: hexadecimal 80 is 128, so #FF8000 is
    // 255, 128, 0.
    EXPECT_EQ(Loader().Parse(Element(R"(<tutorialText color="#FF8000"/>)")).Color,
              Loader().Parse(Element(R"(<tutorialText color="255, 128, 0"/>)")).Color);
}

TEST_F(LoaderFixture, APathIsTheMoversUnlessAMotionAttributeComesWithIt) {
    // A path alone gives no motion here. An attribute such as ease, moveSpeed or moveDelay is what
    // makes the loader read the path as the prompt's own.
    EXPECT_FALSE(Loader().Parse(Element(R"(<tutorialText path="100,0"/>)")).Motion.has_value());
    const auto oneLeg = Loader().Parse(Element(R"(<tutorialText path="100,0" ease="in"/>)")).Motion;
    ASSERT_TRUE(oneLeg.has_value());
    EXPECT_EQ(oneLeg->Offsets(), (std::vector<Vector>{{100, 0}}));
    // No speed is given, and the leg of 100 takes 1 s, so the default speed is 100 units a second.
    EXPECT_FLOAT_EQ(oneLeg->Durations()[0], 1.0f);

    const auto twoLegs = Loader().Parse(Element(R"(<tutorialText path="100,0,,0" ease="out"/>)")).Motion;
    ASSERT_TRUE(twoLegs.has_value());
    // The empty piece between the two commas reads as 0, which makes the second offset (0, 0).
    // Offsets are counted from the prompt's position and not from the previous one, so this leg
    // leads back to the start. The single ease applies to both legs.
    EXPECT_EQ(twoLegs->Offsets(), (std::vector<Vector>{{100, 0}, {0, 0}}));
    EXPECT_EQ(twoLegs->Eases(), (std::vector<TutorialEase>{TutorialEase::Out, TutorialEase::Out}));

    const auto delayed = Loader().Parse(Element(
        R"(<tutorial01 path="100,0,100,100" moveSpeed="50" moveDelay="1" fadeIn="1" duration="6" fadeOut="1"/>)"));
    ASSERT_TRUE(delayed.Motion.has_value());
    // The 1 s move delay counts as travel: 1 + 100 / 50 + 100 / 50 = 5 s. The pass lasts 1 + 6 + 1
    // = 8 s, which leaves the tail of 3 s in which the prompt rests.
    EXPECT_FLOAT_EQ(delayed.Motion->TravelSeconds(), 5.0f);
    EXPECT_FLOAT_EQ(delayed.Motion->Tail(), 3.0f);
    EXPECT_EQ(delayed.Motion->KeyFrameCount(), 5);
}

TEST_F(LoaderFixture, LenientLoadingLogsABrokenElementWithItsXmlAndKeepsTheOthers) {
    pugi::xml_document level;
    // Of the five elements two remain: the text A and the English sign. One has an opacity above
    // 1, one is Japanese, and one has no locale and so belongs to no language. Only the first of
    // these three is a fault and gets logged.
    ASSERT_TRUE(level.load_string(R"(<objects>)"
                                  R"(<tutorialText locale="en" text="A"/>)"
                                  R"(<tutorialText locale="en" opacity="1.5"/>)"
                                  R"(<tutorial02 locale="en"/>)"
                                  R"(<tutorial02 locale="ja"/>)"
                                  R"(<tutorial02/>)"
                                  R"(</objects>)"));
    // The nodes are handles into the level document, which has to stay alive until the loading is
    // over.
    std::vector<pugi::xml_node> elements(level.document_element().begin(), level.document_element().end());
    ScopedLogCapture log;
    const auto prompts = Loader().LoadAll(elements, true);
    ASSERT_EQ(prompts.size(), 2u) << "the broken one and the other languages are left out";
    EXPECT_EQ(director.All().size(), 2u);
    EXPECT_EQ(director.Texts().size(), 1u);
    EXPECT_EQ(director.Signs().size(), 1u);
    // Loading all elements also completes the director's loading, even with a broken element among
    // them. No prompt can be added afterwards.
    EXPECT_TRUE(director.Loaded());
    EXPECT_EQ(prompts[0]->State(), TutorialPromptState::Playing) << "Start fired once every prompt was added";
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(
        log->Entries()[0].message,
        "1_1.xml: invalid tutorial opacity=\"1.5\"\n  in <tutorialText locale=\"en\" opacity=\"1.5\"/>");
    EXPECT_EQ(log->Entries()[0].category, "Content.Packs");
}

TEST_F(LoaderFixture, StrictLoadingRaisesTheWrappedRejection) {
    pugi::xml_document level;
    ASSERT_TRUE(level.load_string(R"(<tutorialText locale="en" showOn="never"/>)"));
    try {
        // With lenient loading off, the first broken element ends the loading with an exception.
        // Its message is the text that lenient loading would log, with the element's XML on the
        // second line.
        Loader().LoadAll({level.document_element()}, false);
        FAIL() << "no rejection";
    } catch (const InvalidDataError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "1_1.xml: invalid tutorial showOn=\"never\"\n  in <tutorialText locale=\"en\" "
                  "showOn=\"never\"/>");
    }
}

TEST_F(LoaderFixture, AnUnknownLanguageReadsAsEnglishAndOtherLanguagesStartNothing) {
    EXPECT_EQ(Loader(false, "xx").LanguageCode(), "en");
    pugi::xml_document level;
    ASSERT_TRUE(level.load_string(R"(<tutorialText locale="ko"/>)"));
    // A level with no prompt for the language still completes its loading, so the director is
    // ready although it has nothing to show.
    EXPECT_TRUE(Loader(false, "ja").LoadAll({level.document_element()}, true).empty());
    EXPECT_TRUE(director.Loaded());
}

TEST_F(LoaderFixture, PromptsArePlacedInSceneUnits) {
    const auto text =
        Loader().Instantiate(Loader().Parse(Element(R"(<tutorialText x="10.9" y="20" width="300"/>)")));
    // The position is cut to a whole number before it is scaled: 10.9 becomes 10, and 10 * 3 + 100
    // is 130. Scaling first would give 132.7.
    EXPECT_FLOAT_EQ(text->Visual()->x, 10 * 3 + 100.0f) << "a text's top-left corner at the position";
    EXPECT_FLOAT_EQ(text->Visual()->y, 20 * 3 + 20.0f);
    EXPECT_EQ(text->Visual()->anchor, Anchor::TopLeft);
    EXPECT_FLOAT_EQ(std::static_pointer_cast<Text>(text->Visual())->wrapWidth, 900.0f);
    EXPECT_FLOAT_EQ(text->Visual()->color.a, 0.0f) << "invisible until it plays";
    // A width that is not a whole number is not cut like a position but read as no width, and the
    // text then has a wrap width of 0.
    const auto narrow = Loader().Instantiate(Loader().Parse(Element(R"(<tutorialText width="12.5"/>)")));
    EXPECT_FLOAT_EQ(std::static_pointer_cast<Text>(narrow->Visual())->wrapWidth, 0.0f);

    const auto sign =
        Loader().Instantiate(Loader().Parse(Element(R"(<tutorial01 x="10" y="20" angle="45"/>)")));
    EXPECT_FLOAT_EQ(sign->Visual()->x, 130.0f);
    EXPECT_EQ(sign->Visual()->anchor, Anchor::Center) << "a sign is centred on the position";
    EXPECT_FLOAT_EQ(sign->Visual()->rotation, 45.0f);

    const auto area = Loader().ConvertArea("10.9,20,30.5,40", TutorialArea{10.9f, 20, 30.5f, 40});
    // Each value is cut to a whole number first, then scaled, and only the position gets the
    // offset: x is 10 * 3 + 100 = 130, y is 20 * 3 + 20 = 80, and the size is 30 * 3 = 90 by 40 *
    // 3 = 120.
    EXPECT_EQ(area, (TutorialArea{130, 80, 90, 120}));
    const auto thin = Loader().ConvertArea("0,0,0.5,10", TutorialArea{0, 0, 0.5f, 10});
    ASSERT_TRUE(thin.has_value());
    // The width of 0.5 is cut to 0. The point lies on the left edge and within the height, from 20
    // to 50, so nothing but the missing width keeps it out.
    EXPECT_FALSE(thin->Contains(100, 25)) << "no width left";
}

// A timeline without a colour track counts as having no key frames.
int ColorKeyFrames(const Timeline& timeline) {
    const auto& track = timeline.tracks[TrackType::Color];
    return track ? track->keyFramesCount : 0;
}

TEST_F(LoaderFixture, RepeatedEnvelopesPlayTheirPassesAndStop) {
    BaseElement visual;
    const auto timeline = TutorialPromptLoader::BuildEnvelope(visual, std::nullopt, {1, 1, 1, 1}, 1, 1, 1, 3);
    // Repeats are written out in the track: three passes of four key frames each. An endless
    // repeat cannot be written out and loops the timeline instead.
    EXPECT_EQ(ColorKeyFrames(*timeline), 12);
    visual.PlayTimeline(0);
    float peak = 0;
    int passesSeen = 0;
    bool wasBright = false;
    for (int i = 0; i < 570; ++i) {
        visual.Update(0.016f);
        peak = std::max(peak, visual.color.a);
        const bool bright = visual.color.a > 0.9f;
        // Counts the moments at which the alpha rises above 0.9, not the updates spent there, so a
        // held pass is counted once.
        if (bright && !wasBright) ++passesSeen;
        wasBright = bright;
        // 560 updates are 8.96 s, just short of the 9 s of three passes, and the full 570 are 9.12
        // s. The timeline thus has to stop within the last ten updates.
        if (i < 560) {
            EXPECT_EQ(timeline->state, Timeline::PLAYING) << i;
        }
    }
    EXPECT_EQ(passesSeen, 3);
    EXPECT_EQ(timeline->state, Timeline::STOPPED) << "three 3-second passes";
}

TEST_F(LoaderFixture, AnEndlessEnvelopeReplaysAndAForeverOneStays) {
    BaseElement endlessVisual;
    const auto endless =
        TutorialPromptLoader::BuildEnvelope(endlessVisual, std::nullopt, {1, 1, 1, 1}, 0.5f, 0.5f, 0.5f, -1);
    EXPECT_EQ(ColorKeyFrames(*endless), 4);
    // A repeat of -1 keeps the four key frames of a single pass and replays them. The 1000 updates
    // below are 16 s, more than ten passes of 1.5 s.
    EXPECT_EQ(endless->timelineLoopType, Timeline::REPLAY);
    endlessVisual.PlayTimeline(0);
    for (int i = 0; i < 1000; ++i) endlessVisual.Update(0.016f);
    EXPECT_EQ(endless->state, Timeline::PLAYING);

    BaseElement foreverVisual;
    const auto forever =
        TutorialPromptLoader::BuildEnvelope(foreverVisual, std::nullopt, {1, 1, 1, 0.5f}, 0.5f, -1, 0.5f, 1);
    // Just the fade-in remains, since a hold that never ends has no fade-out to reach. The
    // timeline may finish after its 0.5 s, and the visual keeps the last alpha.
    EXPECT_EQ(ColorKeyFrames(*forever), 2);
    foreverVisual.PlayTimeline(0);
    for (int i = 0; i < 100; ++i) foreverVisual.Update(0.016f);
    EXPECT_FLOAT_EQ(foreverVisual.color.a, 0.5f) << "faded in to its opacity";
}

TEST_F(LoaderFixture, ASignMovesAlongItsPathAfterItsDelayAndRests) {
    const auto prompt = Loader().Instantiate(Loader().Parse(Element(
        R"(<tutorial01 x="0" y="0" path="100,0,100,100" moveSpeed="50" moveDelay="1" fadeIn="1" duration="6" fadeOut="1"/>)")));
    BaseElement& sign = *prompt->Visual();
    const Vector base{sign.x, sign.y};
    // Plays the envelope on the visual directly, without the director. The path moves the same
    // visual whose alpha fades, so one timeline carries both.
    sign.PlayTimeline(0);
    // Each call goes on from where the last one ended, so the times add up: about 1, 2, 3 and 5.5
    // s. The result is measured from the starting position.
    auto after = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.016f + 0.5f); ++i) sign.Update(0.016f);
        return Vector{sign.x - base.X, sign.y - base.Y};
    };
    EXPECT_NEAR(after(0.992f).X, 0, 0.01f) << "waits its move delay";
    // The first leg runs from 1 s to 3 s at 50 units a second, so at 2 s the sign is 50 along. The
    // path's 100 also arrives as 100 here, although the placement scales positions by 3.
    EXPECT_NEAR(after(1.008f).X, 50, 1.5f) << "half way along the first leg";
    const Vector corner = after(1.0f);
    EXPECT_NEAR(corner.X, 100, 1.5f);
    EXPECT_NEAR(corner.Y, 0, 1.5f);
    // The travel ended at 5 s and the pass lasts 8 s, so the sign is now in its resting time and
    // must stay at the last offset.
    const Vector end = after(2.5f);
    EXPECT_NEAR(end.X, 100, 0.5f);
    EXPECT_NEAR(end.Y, 100, 0.5f) << "rests at the last offset";
}

TEST_F(LoaderFixture, SignsOfOneQuadAndColourShareATintedPicture) {
    factory.signTexture = std::make_shared<Texture2D>();
    // A picture without a handle has a size and quads but no pixels, which is enough to test the
    // sharing without a graphics device.
    factory.signTexture->InitWithHandle(nullptr, 256, 256);
    factory.signTexture->SetQuadsCapacity(3);
    for (int q = 0; q < 3; ++q) factory.signTexture->SetQuadAt(q, q * 60.0f, 0, 50.5f, 40.9f);
    auto load = [&](const char* xml) { return Loader().Instantiate(Loader().Parse(Element(xml))); };
    const auto a = std::static_pointer_cast<TutorialSign>(load(R"(<tutorial02 color="#FF0000"/>)")->Visual());
    const auto b = std::static_pointer_cast<TutorialSign>(load(R"(<tutorial02 color="255,0,0"/>)")->Visual());
    const auto c = std::static_pointer_cast<TutorialSign>(load(R"(<tutorial02 color="#00FF00"/>)")->Visual());
    const auto plain = std::static_pointer_cast<TutorialSign>(load(R"(<tutorial02/>)")->Visual());
    // The same red is written in two ways and must lead to one picture, so the cache goes by the
    // colour's value and not by its text. With the green one that makes two pictures; the sign
    // without a colour keeps the shared picture and adds none.
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_NE(a->texture, c->texture);
    EXPECT_EQ(plain->texture, factory.signTexture);
    EXPECT_EQ(factory.tints.Size(), 2u);
    // The tinted picture holds the quad alone, moved to its origin: the quad of 50.5 by 40.9 at x
    // 60 becomes 50 by 40 at 0.
    EXPECT_EQ(a->texture->QuadRectAt(0), (Rectangle{0, 0, 50, 40})) << "the quad's size, truncated";
    EXPECT_FALSE(a->texture->handle) << "headless: no pixels";
    factory.tints.Dispose();
    EXPECT_EQ(factory.tints.Size(), 0u);
    // The sign still holds the pointer, so the picture object itself remains. Disposing the cache
    // releases the registration at once and does not wait for the last sign to let go.
    EXPECT_FALSE(a->texture->IsRegistered());
}

}  // namespace
}  // namespace corvx
