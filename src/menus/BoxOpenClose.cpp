// The level box: cover animation, result count-up, confetti.
#include "menus/BoxOpenClose.h"

#include <algorithm>
#include <cmath>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/FrameworkTypes.h"
#include "core/LayoutMath.h"
#include "core/MathHelper.h"
#include "core/TimerManager.h"
#include "graphics/Texture2D.h"
#include "menus/LoadingController.h"
#include "menus/MenuButtonFactory.h"
#include "menus/MenuParts.h"
#include "presentation/HalloweenBatSwarm.h"
#include "presentation/MenuTheme.h"
#include "screens/ViewController.h"
#include "visual/Button.h"
#include "visual/DesignExtent.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// The atlas supplies both pictures and layout: some of its quads are drawn, others serve as the
// points where texts, stars and buttons are placed.
constexpr const char* Results = "menu_results";

using MenuParts::Localized;
using MenuParts::MakeImage;

// Moves the element to the quad's offset in the atlas. CountUp also uses it to move a label
// between two layout points during the count.
void PlaceAt(BaseElement& element, int32_t quad) {
    Image::SetElementPositionWithQuadOffset(element, *ResourceLookup::GetTexture(Results), quad);
}

// Anchored centre on a top-left parent anchor, at the layout point of the quad.
template <typename T>
std::shared_ptr<T> Laid(std::shared_ptr<T> element, int32_t quad) {
    element->anchor = Anchor::Center;
    element->parentAnchor = Anchor::TopLeft;
    PlaceAt(*element, quad);
    return element;
}

// A straight fade with one key frame at each end. The panel uses it in both directions.
std::shared_ptr<Timeline> ColorFade(RGBAColor from, RGBAColor to, float seconds) {
    auto fade = std::make_shared<Timeline>(2);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, from, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, to, seconds));
    return fade;
}

// The level's title on the ribbon: big_font at this scale fits the ribbon's band, and keeps this far from
// each of its ends.
constexpr float RibbonTextScale = 0.8f;
constexpr float RibbonEndRoom = 120;

// Zero in every channel, so a fade between Clear and White moves the colour channels along with
// alpha.
constexpr RGBAColor Clear{0, 0, 0, 0};
constexpr RGBAColor White{1, 1, 1, 1};

}  // namespace

// Tries the pack's own first cover, then that of pack 0, then a fixed name, so the result is never
// an empty name.
std::string BoxOpenClose::CoverOrDefault(int32_t pack) {
    for (const int32_t candidate : {pack, 0}) {
        const auto& covers = PackConfig::GetBoxCovers(candidate);
        if (!covers.empty() && !covers.front().empty()) return covers.front();
    }
    return "bgr_01_cover";
}

// Each star is worth 1000, and each second under 30 is worth 100; slower times get no time bonus
// and no penalty. For 12.5 seconds and 3 stars that is 3000 + 1750 = 4750. The sum is rounded up,
// so a fraction of a point counts as a whole one. The star count is taken as given, without
// clamping.
BoxLevelResult BoxLevelResult::From(float seconds, int32_t stars) {
    BoxLevelResult result;
    result.seconds = seconds;
    result.stars = stars;
    result.starBonus = stars * 1000;
    result.timeBonus = std::max(0.0f, 30.0f - seconds) * 100.0f;
    result.score = static_cast<int32_t>(std::ceil(static_cast<float>(result.starBonus) + result.timeBonus));
    return result;
}

// Rounds to whole seconds before splitting off the minutes, so 59.6 becomes "1:00" and not "0:60".
// Halves go to even: 74.5 reads "1:14" and 75.5 reads "1:16".
std::string BoxOpenClose::TimeText(float seconds) {
    const double rounded = std::nearbyint(static_cast<double>(seconds));  // halves to even
    const auto whole = static_cast<int64_t>(rounded);
    const int64_t minutes = static_cast<int64_t>(std::floor(rounded / 60.0));
    const int64_t rest = whole - 60 * minutes;
    std::string text = std::to_string(minutes) + ":";
    if (rest >= 0 && rest < 10) text += "0";
    return text + std::to_string(rest);
}

int32_t BoxOpenClose::ClampedStars(int32_t stars) {
    return std::clamp(stars, 0, 3);
}

// Builds the result panel once and leaves it disabled until LevelWon. Later calls find its parts
// by the names given here, so a renamed child must be renamed in ShowResult, LevelWon, CountUp and
// the other users too. The panel is child 1 of the box; child 0 is kept for the cover layer, which
// comes and goes with each animation.
std::shared_ptr<BoxOpenClose> BoxOpenClose::InitWithButtonDelegate(
    std::weak_ptr<IButtonDelegation> buttonDelegate, ViewController* forController, bool playtestSession) {
    controller = forController;
    playtest = playtestSession;
    const Rectangle visible = FrameworkTypes::VisibleBounds();
    anchor = Anchor::TopLeft;
    parentAnchor = Anchor::None;
    x = y = 0;
    width = static_cast<int>(visible.w);
    height = static_cast<int>(visible.h);

    resultGroup = std::make_shared<FittedGroup>();
    resultGroup->anchor = resultGroup->parentAnchor = Anchor::TopLeft;
    for (int32_t i = 1; i <= 3; ++i) {
        auto star = Laid(MakeImage(Results, 14), i - 1);
        star->name = "star" + std::to_string(i);
        resultGroup->AddChild(star);
    }
    auto title = Laid(Text::CreateWithFontandString("big_font", Localized("LEVEL_CLEARED1")), 3);
    title->name = "passText";
    resultGroup->AddChild(title);
    resultGroup->AddChild(Laid(MakeImage(Results, 15), 4));
    // Shares the ribbon's layout point and is added after it, so the title lies on top of the
    // ribbon.
    auto levelTitle = Laid(Text::CreateWithFontandString("big_font", ""), 4);
    levelTitle->name = "levelTitle";
    resultGroup->AddChild(levelTitle);
    resultStamp = Laid(MakeImage(Results, ResourceMgr::GetResultStampQuad()), 12);
    resultStamp->SetEnabled(false);
    // Two tracks of two key frames run together: over half a second the stamp shrinks from three
    // times its size to normal while it fades in.
    auto stampIn = std::make_shared<Timeline>(2);
    stampIn->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 3, 3, 0));
    stampIn->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseIn, 1, 1, 0.5f));
    stampIn->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, Clear, 0));
    stampIn->AddKeyFrame(KeyFrame::MakeColor(Transition::EaseIn, White, 0.5f));
    resultStamp->AddTimelinewithID(stampIn, 0);
    resultGroup->AddChild(resultStamp);
    const auto button = [&buttonDelegate](std::string_view key, int32_t id, int32_t quad) {
        auto made = MenuButtonFactory::MakeShortButton(Localized(key), id, false, buttonDelegate);
        return Laid(made, quad);
    };
    // A playtest has neither a next level nor a menu button, so its replay button takes the layout
    // point that the menu button has otherwise.
    resultGroup->AddChild(button("REPLAY", ReplayId, playtest ? 9 : 11));
    if (!playtest) {
        resultGroup->AddChild(button("NEXT", NextId, 10));
        resultGroup->AddChild(button("MENU", MenuId, 9));
    }
    // Created empty; CountUp fills them in phase by phase.
    for (const auto& [name, font, quad] :
         {std::tuple{"dataTitle", "small_font", 5}, std::tuple{"dataValue", "small_font", 6},
          std::tuple{"scoreValue", "font_numbers_big", 8}}) {
        auto text = Laid(Text::CreateWithFontandString(font, ""), quad);
        text->name = name;
        resultGroup->AddChild(text);
    }
    // A child of the panel, so the confetti and the sticker are placed, scaled and faded with it.
    confettiLayer = std::make_shared<BaseElement>();
    confettiLayer->parentAnchor = Anchor::TopLeft;
    resultGroup->AddChild(confettiLayer);
    resultGroup->SetEnabled(false);
    // Timeline 0 fades the panel in once the box has closed, and timeline 1 fades it out while the
    // box opens. Neither has a delegate, so their ends do not reach TimelineFinished.
    resultGroup->AddTimelinewithID(ColorFade(Clear, White, 0.5f), 0);
    resultGroup->AddTimelinewithID(ColorFade(White, Clear, 0.5f), 1);
    AddChildwithID(resultGroup, 1);
    // With no mode set, Update leaves the count-up alone and TimelineFinished does nothing.
    boxMode = NoMode;
    openCloseLayer.reset();
    boxClosedCallback = nullptr;
    return SharedAs<BoxOpenClose>();
}

// Sets the stars, the title and the wishes for confetti and stamp; nothing is animated yet. The
// clamped count also keeps the index into the four titles within 0 to 3.
void BoxOpenClose::ShowResult(int32_t stars, bool stampForNewBest) {
    const int32_t shown = ClampedStars(stars);
    if (shown != stars) Log::Write(*Log::For("Game"), BoxOpenCloseLog::StarsClamped, stars, shown);
    for (int32_t i = 1; i <= 3; ++i) {
        auto star =
            std::dynamic_pointer_cast<Image>(resultGroup->GetChildWithName("star" + std::to_string(i)));
        // Quad 13 is the earned star and 14 the empty one. With 2 stars shown, 2 > 0 and 2 > 1
        // light the first two, while 2 > 2 fails for the third.
        if (star) star->SetDrawQuad(shown > i - 1 ? 13 : 14);
    }
    static constexpr const char* Titles[] = {"LEVEL_CLEARED1", "LEVEL_CLEARED2", "LEVEL_CLEARED3",
                                             "LEVEL_CLEARED4"};
    Show("passText", Localized(Titles[shown]));
    confettiWanted = shown == 3;
    stampWanted = stampForNewBest && !playtest;
}

// ---- Modes

void BoxOpenClose::StartMode(int32_t mode) {
    // The mode is set first because ShowOpenCloseAnim reads it to decide on the spines or the
    // machine. The old cover goes before the new one is made, as both use child id 0. A panel
    // still on screen fades out while the box opens; TimelineFinished disables it afterwards.
    boxMode = mode;
    RemoveOpenCloseAnims();
    ShowOpenCloseAnim(true);
    if (resultGroup->IsEnabled()) resultGroup->PlayTimeline(1);
}

void BoxOpenClose::LevelFirstStart() {
    StartMode(FirstStart);
}

void BoxOpenClose::LevelStart() {
    StartMode(Restart);
}

// Starts the closing animation and the count-up together. Phase -1 with an empty timer makes the
// next Update prepare the texts. The first counting phase lasts a second, longer than the
// half-second swing of the cover doors, so the numbers do not start running behind a closing box.
void BoxOpenClose::LevelWon(const BoxLevelResult& result) {
    levelResult = result;
    boxMode = Won;
    countPhase = -1;
    phaseTimer = 0;
    RemoveOpenCloseAnims();
    ShowOpenCloseAnim(false);
    for (const char* name : {"scoreValue", "dataTitle", "dataValue"}) Named(name)->visible = false;
    // The last count-up may have left this label at the final score's place, layout point 7.
    PlaceAt(*Named("dataTitle"), 5);
    // The panel waits, unseen, until the box has closed over the level; then it fades in (a panel
    // fading in while the cover still swings shut showed its buttons over the level).
    resultGroup->color = Clear;
    resultGroup->SetEnabled(true);
    // An earlier win may have left the stamp showing; CountUp enables it again when this result
    // earns one.
    resultStamp->SetEnabled(false);
}

// Closes the cover with no panel behind it. Leaving the screen waits for TimelineFinished, which
// deactivates the controller once the cover is shut.
void BoxOpenClose::LevelQuit() {
    boxMode = Quit;
    resultGroup->SetEnabled(false);
    RemoveOpenCloseAnims();
    ShowOpenCloseAnim(false);
}

// ---- The game screen's calls

void BoxOpenClose::ShowStars(int32_t stars, const std::string& passText) {
    shownStars = stars;
    shownPassText = passText;
    // The stamp wish waits for LevelWon: the game screen knows whether the result is a record only then.
    ShowResult(stars, false);
}

// The title is measured first and then scaled to fit. A ribbon 1000 wide leaves 1000 - 240 = 760:
// a title 1520 wide is drawn at 0.5, while one 500 wide keeps the usual 0.8. An empty title has no
// width to divide by and takes the usual scale as well.
void BoxOpenClose::ShowLevelTitle(const std::string& title) {
    shownLevelTitle = title;
    auto text = Named("levelTitle");
    text->SetStringandWidth(title, -1);
    // The ribbon's ends carry a star each: the title keeps between them, shrunk when it is longer.
    const float room = Image::GetQuadSize(*ResourceLookup::GetTexture(Results), 15).X - 2 * RibbonEndRoom;
    const float width = static_cast<float>(text->width);
    text->scaleX = text->scaleY = width > 0 ? std::min(RibbonTextScale, room / width) : RibbonTextScale;
}

// Turns the game screen's result into the box's own type and passes it to the other overload. It
// must follow ShowStars, which clears the stamp wish through ShowResult. A playtest gets no stamp
// even for a record.
void BoxOpenClose::LevelWon(const LevelResult& result) {
    won = true;
    stampWanted = newRecord && !playtest;
    // The game screen sets its follow-up for this win just before telling the box.
    boxClosedCallback = boxClosed;
    LevelWon(BoxLevelResult{result.seconds, result.stars, result.starBonus, result.timeBonus, result.score});
}

void BoxOpenClose::LayoutBox(float boxWidth, float boxHeight, float scale) {
    FitTo({0, 0, boxWidth, boxHeight}, scale);
}

// ---- Cover animation

void BoxOpenClose::CreateOpenCloseAnims() {
    // Fitted at once, because the layer is new for each animation and may be shown before the next
    // layout call reaches FitTo. The caller must have removed the previous layer.
    openCloseLayer = std::make_shared<BaseElement>();
    AddChildwithID(openCloseLayer, 0);
    CoverFitAnimations(FrameworkTypes::VisibleBounds());
}

// Rebuilds the loading screen's machine as a still picture at the same place on screen, so that
// the blind can carry it away. The cover layer scales its content by c, so the machine gets only
// the remaining factor k: with c at 0.5 and a wanted scale of 0.4, k is 0.8.
std::shared_ptr<BaseElement> BoxOpenClose::CreateVantrelMachine(const Rectangle& visible) {
    const Rectangle placed = LayoutMath::CoverInside(2560, 1440, visible);
    const float c = placed.w / 2560;
    const LoadingView::VantrelPlacement frame = LoadingView::VantrelFrame(visible);
    const float k = c != 0 ? frame.scale / c : 1;
    const auto atlas = ResourceLookup::GetTexture(LoadingView::VantrelMachine);
    auto machine = std::make_shared<BaseElement>();
    if (atlas->preCutSize.X > 0 && atlas->preCutSize.Y > 0) {
        machine->width = static_cast<int>(atlas->preCutSize.X);
        machine->height = static_cast<int>(atlas->preCutSize.Y);
    }
    machine->scaleX = machine->scaleY = k;
    machine->anchor = machine->parentAnchor = Anchor::TopLeft;
    const auto w = static_cast<float>(machine->width);
    const auto h = static_cast<float>(machine->height);
    // The element scales about its middle; its scaled top-left corner lands on the loading screen's.
    machine->x = (c != 0 ? (frame.x - placed.x) / c : 0) - w / 2 * (1 - k);
    // As with x, the last term undoes the shift from scaling about the middle. A machine 400 high
    // at k 0.8 loses 40 units at its top, so it is placed 40 higher.
    machine->y = (c != 0 ? (frame.y - placed.y) / c : 0) - h / 2 * (1 - k);
    const auto part = [&](int32_t quad) {
        auto image = MenuParts::MakeUntrimmed(LoadingView::VantrelMachine, quad);
        image->anchor = image->parentAnchor = Anchor::TopLeft;
        machine->AddChild(image);
    };
    // The order of adding is the stacking order, so the front part and the candy have to come
    // after the tank and its mark.
    for (int32_t quad : {LoadingView::MachineBody, LoadingView::MachineDoneLamp, LoadingView::MachineDoneCap,
                         LoadingView::MachineGlass, LoadingView::MachineTank})
        part(quad);
    // The level mark on the full tank's top.
    auto mark = MakeImage(LoadingView::VantrelMachine, LoadingView::MachineLevelMark);
    mark->anchor = mark->parentAnchor = Anchor::TopLeft;
    const Vector tankAt = atlas->QuadOffsetAt(LoadingView::MachineTank);
    const Vector tank = Image::GetQuadSize(*atlas, LoadingView::MachineTank);
    // Centres the mark across the tank: a tank at 100 that is 200 wide, with a mark 60 wide, gives
    // 100 + 70 = 170. Vertically, half of the mark stands above the tank's top edge.
    mark->x = tankAt.X + (tank.X - static_cast<float>(mark->width)) / 2;
    mark->y = tankAt.Y - static_cast<float>(mark->height) / 2;
    machine->AddChild(mark);
    part(LoadingView::MachineFront);
    // Falls back to the first candy frame when the atlas lacks the last one.
    const int32_t candy = LoadingView::LastCandyFrame;
    part(atlas->HasQuad(candy) ? candy : LoadingView::FirstCandyFrame);
    return machine;
}

// The theme's replacement for the doors: one sheet slides up to open and down to close. The
// machine rides on it only at the first start. The sheet's timeline must report to the box, since
// TimelineFinished carries out whatever follows the animation.
void BoxOpenClose::ShowVantrelBlind(bool open) {
    const auto machine =
        boxMode == FirstStart ? CreateVantrelMachine(FrameworkTypes::VisibleBounds()) : nullptr;
    auto sheet = LoadingView::CreateVantrelSheet(machine);
    // Far enough up to clear the design height of 1440 together with the part of the sheet that
    // hangs over.
    const float hidden = -(LoadingView::VantrelSheetOverhang() + 1440);
    auto slide = std::make_shared<Timeline>(2);
    if (open) {
        slide->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, 0, 0, 0));
        slide->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, 0, hidden, VantrelBlindSeconds));
    } else {
        slide->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, 0, hidden, 0));
        slide->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, 0, 0, VantrelBlindSeconds));
    }
    slide->delegate = std::static_pointer_cast<ITimelineDelegate>(SharedAs<BoxOpenClose>());
    sheet->AddTimelinewithID(slide, 0);
    sheet->PlayTimeline(0);
    openCloseLayer->AddChild(sheet);
}

// Builds a fresh cover layer and plays it in one direction. Positions are in the 2560 by 1440
// design space, whose middle is at x 1280; CoverFitAnimations maps them to the screen. Without a
// controller or its root, the cover of pack 0 is used.
void BoxOpenClose::ShowOpenCloseAnim(bool open) {
    CreateOpenCloseAnims();
    if (MenuTheme::IsVantrel()) {
        ShowVantrelBlind(open);
        return;
    }
    const int32_t pack = controller && controller->Root() ? controller->Root()->CurrentPack() : 0;
    const std::string coverName = CoverOrDefault(pack);
    const auto cover = ResourceLookup::GetTexture(coverName);

    struct Piece {
        std::shared_ptr<Image> image;
        std::shared_ptr<Timeline> timeline;
    };
    const auto timeline = [](std::initializer_list<KeyFrame> frames) {
        auto made = std::make_shared<Timeline>(static_cast<int>(frames.size()));
        for (const auto& frame : frames) made->AddKeyFrame(frame);
        return made;
    };
    constexpr int L = Transition::Linear;
    const RGBAColor light{0.85f, 0.85f, 0.85f, 1};
    const RGBAColor dark{0.4f, 0.4f, 0.4f, 1};

    auto shade = MakeImage(Results, 16);
    const float sw = static_cast<float>(shade->width);
    const float sh = static_cast<float>(shade->height);
    // The scaling centre lies one unit inside the top-left corner, so the fourfold shade grows to
    // the right and down. Moving it by four times its width takes it just off to the left.
    shade->rotationCenterX = 1 - sw / 2;
    shade->rotationCenterY = 1 - sh / 2;
    shade->scaleX = shade->scaleY = 4;
    const float shadeStart = open ? 0 : -4 * sw;
    const float shadeEnd = open ? -4 * sw : 0;

    auto leftDoor = MakeImage(coverName, 0);
    const float doorWidth = Image::GetQuadSize(*cover, 0).X;
    // Puts the door's right edge on the middle line. Its scaling centre is its left edge, so
    // narrowing it to zero folds it against the outer side.
    leftDoor->x = 1280 - doorWidth;
    leftDoor->rotationCenterX = -static_cast<float>(leftDoor->width) / 2;
    auto rightDoor = MakeImage(coverName, 0);
    // The same picture turned half round about its left edge, so it reaches left from its x. A
    // door 1300 wide sits at 2580 and covers 1280 to 2580.
    rightDoor->rotation = 180;
    rightDoor->rotationCenterX = -static_cast<float>(leftDoor->width) / 2;
    rightDoor->x = static_cast<float>(leftDoor->width) + 1280;
    rightDoor->y = -0.5f;
    auto leftFlap = MakeImage(coverName, 1);
    leftFlap->rotationCenterX = -static_cast<float>(leftFlap->width) / 2;
    auto rightFlap = MakeImage(coverName, 1);
    rightFlap->rotationCenterX = -static_cast<float>(leftFlap->width) / 2;
    const float lw = static_cast<float>(leftDoor->width);
    const auto whole = [](float v) { return std::trunc(v); };
    auto spineLeft = MakeImage("menu_level_ui", 6);
    auto spineRight = MakeImage("menu_level_ui", 7);

    // The order matters twice: the shade comes first because it carries the delegate, and the
    // spines come last because the loop below tells them by their index.
    std::vector<Piece> pieces;
    pieces.push_back(
        {shade, timeline({KeyFrame::MakePos(L, shadeStart, 0, 0), KeyFrame::MakePos(L, shadeEnd, 0, 0.5f)})});
    // Closing: the flaps move in from the sides and narrow to nothing while the doors widen from
    // nothing to full size. The colours shift towards the same light grey on both doors, so they
    // match when they meet.
    if (!open) {
        pieces.push_back(
            {leftFlap, timeline({KeyFrame::MakePos(L, whole(leftDoor->x), 0, 0),
                                 KeyFrame::MakePos(L, whole(lw - 16), 0, 0.5f),
                                 KeyFrame::MakeScale(L, 1, 1, 0), KeyFrame::MakeScale(L, 0, 1.3f, 0.5f)})});
        pieces.push_back(
            {rightFlap, timeline({KeyFrame::MakePos(L, 2520, 0, 0), KeyFrame::MakePos(L, 1300, 0, 0.5f),
                                  KeyFrame::MakeScale(L, 1, 1, 0), KeyFrame::MakeScale(L, 0, 1.3f, 0.5f)})});
        pieces.push_back(
            {leftDoor, timeline({KeyFrame::MakeScale(L, 0, 1.1f, 0), KeyFrame::MakeScale(L, 1, 1, 0.5f),
                                 KeyFrame::MakeColor(L, White, 0), KeyFrame::MakeColor(L, light, 0.5f)})});
        pieces.push_back(
            {rightDoor, timeline({KeyFrame::MakeScale(L, 0, 1.1f, 0), KeyFrame::MakeScale(L, 1, 1, 0.5f),
                                  KeyFrame::MakeColor(L, dark, 0), KeyFrame::MakeColor(L, light, 0.5f)})});
        pieces.push_back(
            {spineLeft, timeline({KeyFrame::MakePos(L, whole(FrameworkTypes::RTD(-15)), 80, 0),
                                  KeyFrame::MakePos(L, whole(lw - 50), 80, 0.5f),
                                  KeyFrame::MakeScale(L, 0, 1.3f, 0), KeyFrame::MakeScale(L, 1, 1, 0.5f)})});
        pieces.push_back(
            {spineRight, timeline({KeyFrame::MakePos(L, whole(2560 - FrameworkTypes::RTD(9)), 80, 0),
                                   KeyFrame::MakePos(L, 1290, 80, 0.5f), KeyFrame::MakeScale(L, 0, 1.3f, 0),
                                   KeyFrame::MakeScale(L, 1, 1, 0.5f)})});
    } else {
        // Opening runs the other way: the doors fold to the sides while the flaps widen and move
        // outwards.
        pieces.push_back(
            {leftFlap, timeline({KeyFrame::MakePos(L, whole(leftDoor->x + lw - FrameworkTypes::RTD(6)), 0, 0),
                                 KeyFrame::MakePos(L, -25, 0, 0.5f), KeyFrame::MakeScale(L, 0, 1.3f, 0),
                                 KeyFrame::MakeScale(L, 1, 1, 0.5f)})});
        pieces.push_back(
            {rightFlap, timeline({KeyFrame::MakePos(L, whole(FrameworkTypes::RTD(7) + 1280), 0, 0),
                                  KeyFrame::MakePos(L, 2560, 0, 0.5f), KeyFrame::MakeScale(L, 0, 1.3f, 0),
                                  KeyFrame::MakeScale(L, 1, 1, 0.5f)})});
        pieces.push_back(
            {leftDoor, timeline({KeyFrame::MakeScale(L, 1, 1, 0), KeyFrame::MakeScale(L, 0, 1.1f, 0.5f),
                                 KeyFrame::MakeColor(L, light, 0), KeyFrame::MakeColor(L, White, 0.5f)})});
        pieces.push_back(
            {rightDoor, timeline({KeyFrame::MakeScale(L, 1, 1, 0), KeyFrame::MakeScale(L, 0, 1.1f, 0.5f),
                                  KeyFrame::MakeColor(L, light, 0), KeyFrame::MakeColor(L, dark, 0.5f)})});
        pieces.push_back(
            {spineLeft,
             timeline({KeyFrame::MakePos(L, whole(lw - 50), 80, 0), KeyFrame::MakePos(L, -40, 80, 0.5f),
                       KeyFrame::MakeScale(L, 1, 1, 0), KeyFrame::MakeScale(L, 0, 1.3f, 0.5f)})});
        pieces.push_back(
            {spineRight, timeline({KeyFrame::MakePos(L, 1290, 80, 0), KeyFrame::MakePos(L, 2585, 80, 0.5f),
                                   KeyFrame::MakeScale(L, 1, 1, 0), KeyFrame::MakeScale(L, 0, 1.3f, 0.5f)})});
    }
    // One delegate is enough, as the pieces' timelines all last half a second. Setting it on more
    // of them would run TimelineFinished several times for one animation.
    pieces.front().timeline->delegate = std::static_pointer_cast<ITimelineDelegate>(SharedAs<BoxOpenClose>());
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto& piece = pieces[i];
        piece.image->AddTimelinewithID(piece.timeline, 0);
        piece.image->PlayTimeline(0);
        // The spines come along only when the level is first shown.
        if (i >= 5 && boxMode != FirstStart) continue;
        openCloseLayer->AddChild(piece.image);
    }
}

// Fits the design space to the given bounds. The shift is divided by the scale because the scale
// applies to it too: -100 on screen at scale 0.5 needs -200. A scale of zero gives no shift
// instead of a division by zero. Without a cover layer there is nothing to fit.
void BoxOpenClose::CoverFitAnimations(const Rectangle& bounds) {
    if (!openCloseLayer) return;
    const Rectangle placed = LayoutMath::CoverInside(2560, 1440, bounds);
    const float s = placed.w / 2560;
    openCloseLayer->scaleX = openCloseLayer->scaleY = s;
    openCloseLayer->translateX = s != 0 ? placed.x / s : 0;
    openCloseLayer->translateY = s != 0 ? placed.y / s : 0;
}

// Finds how far the middle of layout points 0 to 11 lies from the middle of the design space.
// Points from 900 to 1500 across have their middle at 1200, so the panel moves 80 to the right. A
// quad the atlas lacks counts as (0, 0) and so pulls the box of points towards the corner. The
// first quad sets the starting limits.
Vector BoxOpenClose::PanelCenteringOffset() {
    const auto atlas = ResourceLookup::GetTexture(Results);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int32_t q = 0; q <= 11; ++q) {
        const Vector o = atlas->HasQuad(q) ? atlas->QuadOffsetAt(q) : Vector{0, 0};
        if (q == 0 || o.X < minX) minX = o.X;
        if (q == 0 || o.X > maxX) maxX = o.X;
        if (q == 0 || o.Y < minY) minY = o.Y;
        if (q == 0 || o.Y > maxY) maxY = o.Y;
    }
    return {1280 - (minX + maxX) / 2, 720 - (minY + maxY) / 2};
}

// The offset is added to x and y, so this relies on PlaceFittedGroup setting them afresh on each
// call; otherwise the panel would drift with every resize. The offset is in design units and is
// scaled like the content.
void BoxOpenClose::FitTo(const Rectangle& visible, float contentScale) {
    width = static_cast<int>(visible.w);
    height = static_cast<int>(visible.h);
    CoverFitAnimations(visible);
    ViewController::PlaceFittedGroup(resultGroup, contentScale);
    const Vector offset = PanelCenteringOffset();
    resultGroup->x += offset.X * contentScale;
    resultGroup->y += offset.Y * contentScale;
}

// Nothing hangs on single key frames; the box goes by the end of a timeline.
void BoxOpenClose::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

// Puts the call off until after the current timeline callback. RemoveOpenCloseAnims called
// straight from TimelineFinished would take away the layer whose piece is still in the middle of
// its update.
void BoxOpenClose::ScheduleOnSelf(void (BoxOpenClose::*call)()) {
    // The box is held weakly: a box disposed with its view before the call runs is left alone.
    std::weak_ptr<BoxOpenClose> self = SharedAs<BoxOpenClose>();
    TimerManager::RegisterDelayedObjectCall(
        [self, call](const DelayedDispatcher::DispatchParam&) {
            if (auto box = self.lock()) ((*box).*call)();
        },
        {}, 0.001f);
}

// Reached when the shade or the blind has finished, which means the box is now fully open or fully
// shut. What follows depends on the mode that started the animation.
void BoxOpenClose::TimelineFinished(Timeline*) {
    switch (boxMode) {
        case FirstStart:
        case Restart:
            ScheduleOnSelf(&BoxOpenClose::RemoveOpenCloseAnims);
            // The panel has faded out along with the opening. Disabling it and dropping the
            // confetti here leaves it empty for the next win.
            if (resultGroup->IsEnabled()) {
                confettiLayer->children.Clear();
                resultGroup->SetEnabled(false);
            }
            break;
        case Won:
            // The cover is shut, so the panel can appear. The follow-up waits for the next timer
            // call.
            resultGroup->PlayTimeline(0);
            ScheduleOnSelf(&BoxOpenClose::PostBoxClosed);
            break;
        case Quit:
            if (boxClosed) boxClosed();
            // The controller the box was made for, not whichever one is active by now. The game screen
            // does not leave by itself on this path: this is the one deactivation.
            if (controller) controller->Deactivate();
            break;
        default:
            break;
    }
}

// Runs after the box has opened and also before each new animation, when there may be no cover to
// remove. The texts get their full alpha back because CountUp can leave them faded, for instance
// when a replay interrupts it.
void BoxOpenClose::RemoveOpenCloseAnims() {
    if (GetChild(0)) {
        RemoveChildWithID(0);
        openCloseLayer.reset();
    }
    for (const char* name : {"dataTitle", "dataValue", "scoreValue"}) Named(name)->color.a = 1;
}

// The follow-up runs first, then the decorations. The panel is measured before the sticker and the
// confetti are added, so this win's decorations do not enlarge the measured extent.
void BoxOpenClose::PostBoxClosed() {
    if (boxClosedCallback) boxClosedCallback();
    if (HalloweenBatSwarm::ReplacesConfetti()) ShowHalloweenSticker(DesignExtent::Measure(resultGroup));
    if (confettiWanted) ShowConfetti();
}

// ---- Halloween sticker

Rectangle BoxOpenClose::StickerArea() const {
    // Turns the visible screen into the panel's own coordinates by undoing its scaling about its
    // middle. With the middle at 1000, scale 0.5, drawX 0 and a screen from 0 to 2000, left
    // becomes -1000 and right 3000, before the margin is taken off.
    const Rectangle visible = FrameworkTypes::VisibleBounds();
    const float s = resultGroup->scaleX == 0 ? 1 : resultGroup->scaleX;
    const float cx = resultGroup->drawX + static_cast<float>(resultGroup->width / 2);
    const float cy = resultGroup->drawY + static_cast<float>(resultGroup->height / 2);
    float left = (visible.x - cx) / s + cx - resultGroup->drawX;
    float top = (visible.y - cy) / s + cy - resultGroup->drawY;
    float right = (visible.x + visible.w - cx) / s + cx - resultGroup->drawX;
    float bottom = (visible.y + visible.h - cy) / s + cy - resultGroup->drawY;
    left += StickerMargin;
    top += StickerMargin;
    right -= StickerMargin;
    bottom -= StickerMargin;
    // On a very small screen the margins can cross; the size then becomes zero instead of
    // negative.
    return {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
}

void BoxOpenClose::ShowHalloweenSticker(const Rectangle& extent) {
    // Create may give nothing, and then nothing is added. In the confetti layer the sticker is
    // cleared away with the rest.
    if (auto sticker = HalloweenSticker::Create(extent, StickerArea())) confettiLayer->AddChild(sticker);
}

// ---- Confetti

void BoxOpenClose::Confetti::Update(float delta) {
    // A particle runs two timelines at once: the move played through PlayTimeline, and the frame
    // animation, which is stepped here by hand.
    BaseElement::Update(delta);
    if (frameTimeline) frameTimeline->UpdateTimeline(delta);
}

// Makes one particle with random look, place, life and spin. Over its life of 2 to 5 seconds it
// falls straight down, turns and fades out. It is not removed at the end but stays in the layer,
// fully transparent, until TimelineFinished clears the layer.
std::shared_ptr<BoxOpenClose::Confetti> BoxOpenClose::CreateConfettiParticleNear() {
    auto particle = std::make_shared<Confetti>();
    particle->InitWithTexture(
        ResourceLookup::GetTexture(MenuTheme::IsVantrel() ? "confetti_particles_vtl" : "confetti_particles"));
    particle->parentAnchor = Anchor::TopLeft;
    particle->DoRestoreCutTransparency();
    const int variant = MathHelper::RND_RANGE(0, 2);
    // Each look has nine frames in a row: 18 to 26, 9 to 17 or 0 to 8.
    const int first = variant == 0 ? 18 : (variant == 1 ? 9 : 0);
    const float px =
        static_cast<float>(MathHelper::RND_RANGE(static_cast<int>(FrameworkTypes::RTPD(-100)), 2560));
    const float py = static_cast<float>(MathHelper::RND_RANGE(static_cast<int>(FrameworkTypes::RTPD(-40)),
                                                              static_cast<int>(FrameworkTypes::RTPD(100))));
    const float life = MathHelper::FLOAT_RND_RANGE(2, 5);
    // The number of timelines so far serves as the next free id, here for the frames and below for
    // the move.
    const int frameId = static_cast<int>(particle->timelines.size());
    particle->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(frameId, 0.05f, Timeline::REPLAY, 9,
                                                                    first, first + 8);
    particle->frameTimeline = particle->timelines[frameId];
    particle->frameTimeline->PlayTimeline();
    // A random starting frame keeps the particles from flickering in step.
    particle->frameTimeline->JumpToTrackKeyFrame(TrackType::Action, MathHelper::RND_RANGE(0, 7));
    const float drop = MathHelper::FLOAT_RND_RANGE(static_cast<int>(FrameworkTypes::RTPD(150)),
                                                   static_cast<int>(FrameworkTypes::RTPD(400)));
    auto move = std::make_shared<Timeline>(2);
    constexpr int L = Transition::Linear;
    move->AddKeyFrame(KeyFrame::MakeColor(L, White, 0));
    move->AddKeyFrame(KeyFrame::MakeColor(L, Clear, life));
    move->AddKeyFrame(KeyFrame::MakePos(L, std::trunc(px), std::trunc(py), 0));
    move->AddKeyFrame(KeyFrame::MakePos(L, std::trunc(px), std::trunc(py + drop), life));
    // The growth takes 0.3 seconds whatever the life, so a particle pops up quickly and then falls
    // at full size.
    move->AddKeyFrame(KeyFrame::MakeScale(L, 0, 0, 0));
    move->AddKeyFrame(KeyFrame::MakeScale(L, 1, 1, 0.3f));
    move->AddKeyFrame(KeyFrame::MakeRotation(L, static_cast<float>(MathHelper::RND_RANGE(-360, 360)), 0));
    move->AddKeyFrame(KeyFrame::MakeRotation(L, static_cast<float>(MathHelper::RND_RANGE(-360, 360)), life));
    const int moveId = static_cast<int>(particle->timelines.size());
    particle->AddTimelinewithID(move, moveId);
    particle->PlayTimeline(moveId);
    return particle;
}

// One bat swarm stands in for the whole batch of particles when the Halloween look replaces
// confetti.
void BoxOpenClose::ShowConfetti() {
    if (HalloweenBatSwarm::ReplacesConfetti()) {
        confettiLayer->AddChild(std::make_shared<HalloweenBatSwarm>());
        return;
    }
    for (int32_t i = 0; i < ConfettiCount; ++i) confettiLayer->AddChild(CreateConfettiParticleNear());
}

// ---- Count-up

std::shared_ptr<Text> BoxOpenClose::Named(const std::string& name) {
    return std::static_pointer_cast<Text>(resultGroup->GetChildWithName(name));
}

void BoxOpenClose::Show(const std::string& name, const std::string& text) {
    Named(name)->SetStringandWidth(text, -1);
}

// The score joins in only for the first fade-in; afterwards it stays lit while the label and value
// beside it change.
void BoxOpenClose::SetDataAlpha(float alpha, bool withScore) {
    Named("dataTitle")->color.a = alpha;
    Named("dataValue")->color.a = alpha;
    if (withScore) Named("scoreValue")->color.a = alpha;
}

// Runs the timer down to exactly zero. With 0.1 left and a step of 0.25 the timer stops at 0 and
// the rest is dropped, so each phase sees its end value once. The done flag is true just on that
// step, and false in phase -1, whose timer is already at zero.
void BoxOpenClose::Update(float delta) {
    BaseElement::Update(delta);
    if (boxMode != Won) return;
    const float before = phaseTimer;
    phaseTimer = std::max(0.0f, phaseTimer - delta);
    const bool done = before > 0 && phaseTimer == 0;
    CountUp(done, phaseTimer);
}

// The count-up as a chain of phases, with t as the time left in the current one. Phase -1 prepares
// the texts, 1 shows the star bonus, 2 moves it into the score, 3 and 4 swap the label to the
// time, 5 turns the time into points, 6 and 7 swap to the final score. The timed phases add up to
// 3.8 seconds; phase 8 does nothing.
void BoxOpenClose::CountUp(bool done, float t) {
    const BoxLevelResult& r = levelResult;
    const auto next = [this](int32_t phase, float seconds) {
        countPhase = phase;
        phaseTimer = seconds;
    };
    switch (countPhase) {
        case -1:
            shownScore = 0;
            shownTime = r.seconds;
            shownStarBonus = r.starBonus;
            Show("scoreValue", std::to_string(shownScore));
            PlaceAt(*Named("dataTitle"), 5);
            Show("dataTitle", Localized("STAR_BONUS"));
            Show("dataValue", std::to_string(r.starBonus));
            next(1, 1.0f);
            break;
        case 1:
            for (const char* name : {"dataTitle", "dataValue", "scoreValue"}) Named(name)->SetEnabled(true);
            // Alpha rises above zero only in the last 0.2 seconds of the phase: at t 0.1 it is
            // 0.5, and before that it is negative. The first 0.8 seconds are therefore a wait.
            SetDataAlpha(1 - t / 0.2f, true);
            if (done) next(2, 1.0f);
            break;
        case 2:
            // The bonus drains into the score: with 3000 and t at 0.25, the value shows 750 and
            // the score 2250. The phase lasts one second, so t can serve directly as the share
            // left.
            shownStarBonus = static_cast<int32_t>(static_cast<float>(r.starBonus) * t);
            shownScore = static_cast<int32_t>((1 - t) * static_cast<float>(r.starBonus));
            Show("dataValue", std::to_string(shownStarBonus));
            Named("scoreValue")->visible = true;
            Show("scoreValue", std::to_string(shownScore));
            if (done) next(3, 0.2f);
            break;
        case 3:
            SetDataAlpha(t / 0.2f, false);
            // The texts change at the moment their alpha reaches zero, so the swap itself is not
            // seen.
            if (done) {
                Show("dataTitle", Localized("TIME"));
                Show("dataValue", TimeText(r.seconds));
                next(4, 0.2f);
            }
            break;
        case 4:
            SetDataAlpha(1 - t / 0.2f, false);
            if (done) next(5, 1.0f);
            break;
        case 5:
            // The time runs down to zero while its bonus is added. For 20 seconds, a star bonus of
            // 3000 and a time bonus of 1000, t at 0.25 shows "0:05" and 3750.
            shownTime = r.seconds * t;
            shownScore = static_cast<int32_t>(static_cast<float>(r.starBonus) + (1 - t) * r.timeBonus);
            Show("dataValue", TimeText(shownTime));
            Show("scoreValue", std::to_string(shownScore));
            if (done) {
                // The running score cuts fractions off while the final one is rounded up, so it is
                // set outright here. A total of 4750.5 would otherwise stop at 4750 instead of
                // 4751.
                shownScore = r.score;
                Show("scoreValue", std::to_string(shownScore));
                next(6, 0.2f);
            }
            break;
        case 6:
            SetDataAlpha(t / 0.2f, false);
            if (done) {
                // The label moves to a layout point of its own for the final score, and the value
                // is emptied because the score text already shows the number.
                PlaceAt(*Named("dataTitle"), 7);
                Show("dataTitle", Localized("FINAL_SCORE"));
                Show("dataValue", "");
                next(7, 0.2f);
            }
            break;
        case 7:
            SetDataAlpha(1 - t / 0.2f, false);
            if (done) {
                // The stamp waits for the final label to appear. Moving on to phase 8 makes sure
                // that it is played once.
                if (stampWanted) {
                    resultStamp->SetEnabled(true);
                    resultStamp->PlayTimeline(0);
                }
                countPhase = 8;
            }
            break;
        default:
            break;
    }
}

void BoxOpenClose::Dispose(bool disposing) {
    // Dropped before the base class disposes, so a timeline that ends late finds no follow-up to
    // call and no controller to deactivate.
    boxClosedCallback = nullptr;
    boxClosed = nullptr;
    controller = nullptr;
    ResultsBox::Dispose(disposing);
}

}  // namespace corvx
