// The game view: the scene, the HUD buttons, the pause plate and menu and the results box, and their
// layout.
#include <algorithm>
#include <exception>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/FrameworkTypes.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "core/ParsingHelpers.h"
#include "game/BreakEffects.h"
#include "game/GameController.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "game/LevelSession.h"
#include "game/ResultsBox.h"
#include "graphics/Texture2D.h"
#include "presentation/MenuButtons.h"
#include "presentation/MenuTheme.h"
#include "presentation/SnowfallOverlay.h"
#include "presentation/SpecialEvents.h"
#include "presentation/TargetAnimationBackendFactory.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/ColorRect.h"
#include "visual/FittedGroup.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/Text.h"
#include "visual/ToggleButton.h"
#include "visual/VBox.h"

namespace corvx {

namespace {

class GameViewLog {
public:
    static constexpr LogEvent PieceUnavailable{3102, "PieceUnavailable", LogLevel::Warning,
                                               "The game view is shown without {Piece}: {Reason}"};
};

// Icons of "menu_options_packed".
constexpr int32_t SoundIconQuad = 2;
constexpr int32_t MusicIconQuad = 3;
constexpr float BestScoreEdgeMargin = 40;
// The label starts below the plate's light top band, so that its letters keep about as far from the
// screen's top as its end keeps from the right edge.
constexpr float BestScoreTopMargin = 16;

std::shared_ptr<Texture2D> TextureOrNull(const char* name) {
    try {
        return ResourceLookup::GetTexture(name);
    } catch (const std::exception& ex) {
        Log::Write(*Log::For("Game"), GameViewLog::PieceUnavailable, name, ex.what());
        return nullptr;
    }
}

std::shared_ptr<Image> QuadImage(const std::shared_ptr<Texture2D>& texture, int quad) {
    auto image = std::make_shared<Image>();
    if (!texture) return image;
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    return image;
}

std::shared_ptr<Button> ImageButton(const std::shared_ptr<Texture2D>& texture, int quad, int id,
                                    const std::weak_ptr<IButtonDelegation>& delegate) {
    auto button = std::make_shared<Button>();
    auto pressed = QuadImage(texture, quad);
    pressed->scaleX = pressed->scaleY = 1.2f;
    button->InitWithUpElementDownElementandID(QuadImage(texture, quad), pressed, id);
    button->delegate = delegate;
    return button;
}

// A row of the pause menu, named by its label key: the menus' wide text button, or only its caption when
// the button pictures could not be loaded.
std::shared_ptr<Button> TextButton(const std::string& key, int id, bool pictures,
                                   const std::weak_ptr<IButtonDelegation>& delegate) {
    const std::string caption = ResourceLookup::GetString(key, false);
    std::shared_ptr<Button> button;
    if (pictures) {
        button = MenuButtons::Text(caption, id, delegate);
    } else {
        const auto label = [&caption] {
            auto text = Text::CreateWithFontandString("small_font", caption);
            text->align = Text::ALIGN_CENTER;
            return text;
        };
        button = std::make_shared<Button>();
        button->InitWithUpElementDownElementandID(label(), label(), id);
        button->delegate = delegate;
    }
    button->name = key;
    return button;
}

// The menus' audio toggle: on look first, off look second; switched once when its preference is off.
// Named after its preference and showing it: an off switch starts crossed.
std::shared_ptr<ToggleButton> ShowingPreference(std::shared_ptr<ToggleButton> toggle,
                                                const char* preference) {
    toggle->name = preference;
    if (!Preferences::GetBooleanForKey(preference)) toggle->Toggle();
    return toggle;
}

std::shared_ptr<ToggleButton> AudioToggle(int32_t iconQuad, int id, const char* preference,
                                          const std::weak_ptr<IButtonDelegation>& delegate) {
    return ShowingPreference(MenuButtons::AudioToggle(iconQuad, id, delegate), preference);
}

}  // namespace

void GameController::CreateGameView() {
    touchSlots.Clear();
    // (GameController's GameView names the view's slot; the class is the namespace's.)
    auto view = std::make_shared<corvx::GameView>();
    CreateScene(*view);
    view->scene = scene;
    view->drawEasterEgg = [weak = std::weak_ptr<GameScene>(scene)] {
        const std::shared_ptr<GameScene> owner = weak.lock();
        if (owner && owner->EasterEgg()) owner->EasterEgg()->Draw(FrameworkTypes::VisibleBounds());
    };
    const std::weak_ptr<IButtonDelegation> delegate = buttons;
    CreateHudButtons(*view, delegate);
    CreatePausePlate();
    CreatePauseMenu(delegate);

    resultsBox = ResultsBox::Make(delegate, this);
    resultsBox->boxClosed = [this] { BoxClosed(); };

    view->AddChildwithID(pausePlate, PausePlateChild);
    view->AddChildwithID(pauseMenuGroup, PauseMenuChild);
    view->AddChildwithID(resultsBox, ResultsBoxChild);
    // Over everything but the snow: a playtest file refused says why in the middle of the view, on a
    // pale plate that keeps it readable over the level.
    auto plate = std::make_shared<ColorRect>();
    plate->fillColor = {1, 1, 1, 0.85f};
    plate->touchable = false;  // a swipe across it still reaches the level
    refusalPlate = plate;
    refusalPlate->anchor = refusalPlate->parentAnchor = Anchor::Center;
    refusalPlate->visible = false;
    refusalNote = Text::CreateWithFontandString("small_font", "");
    refusalNote->name = "refusalNote";
    refusalNote->align = Text::ALIGN_CENTER;
    refusalNote->wrapLongWords = true;
    refusalNote->anchor = refusalNote->parentAnchor = Anchor::Center;
    refusalPlate->AddChild(refusalNote);
    view->AddChildwithID(refusalPlate, RefusalNoteChild);
    if (SpecialEvents::IsXmas()) {
        auto snow = std::make_shared<SnowfallOverlay>();
        snow->anchor = snow->parentAnchor = Anchor::TopLeft;
        snow->Start();
        view->AddChildwithID(snow, SnowfallChild);
    }
    views[GameView] = view;
    overlayModeSet = false;
    EnterOverlayMode(Playing);
}

void GameController::CreateScene(View& view) {
    scene = std::make_shared<GameScene>(mechanismServices);
    scene->Link(this, session);
    if (session != nullptr) {
        scene->Outcome().loadedLevel = session->CurrentLevelDocument();
        scene->Outcome().loadedLevelName = session->CurrentMapName().value_or("");
    }
    // Pictures of anchors, stars and the monster come from the loaded resources; a name that is not
    // loaded gives none (logged by the lookup) rather than ending the level.
    scene->textures = [](std::string_view name) -> std::shared_ptr<Texture2D> {
        try {
            return ResourceLookup::GetTexture(name);
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    // The bursts of a chain cut by an axe and of a broken candy, from the same pictures.
    if (!scene->effects) scene->effects = std::make_shared<ScenePieceEffects>(scene->textures);
    scene->SetPackIndex(CurrentPack());
    scene->Monsters().createTargetBackend = &TargetAnimationBackendFactory::CreateForTarget;
    scene->Monsters().greetingRequested = session != nullptr && session->TakeGreetingRequest();
    if (session != nullptr) {
        scene->SetLevelStart({session->CurrentPack(), session->CurrentLevel(), session->PlaytestActive(),
                              session->MapPickerMode()});
    }
    try {
        scene->InitializeBackground(CurrentPack());
    } catch (const std::exception& ex) {
        Log::Write(*Log::For("Game"), GameViewLog::PieceUnavailable, "the background", ex.what());
    }
    // The pack's second background continues a tall level below the first, P2Y units down.
    std::vector<std::string> backgrounds;
    for (const std::string& name : PackConfig::GetBoxBackgrounds(CurrentPack()))
        if (!ParsingHelpers::IsBlank(name)) backgrounds.push_back(name);
    if (backgrounds.size() > 1) {
        scene->SetExtensionPanel(
            [name = backgrounds[1]]() -> std::shared_ptr<Texture2D> {
                try {
                    return ResourceLookup::GetTexture(name);
                } catch (const std::exception&) {
                    return nullptr;
                }
            },
            static_cast<float>(PackConfig::GetBoxBackgroundP2Y(CurrentPack())));
    }
    try {
        scene->Hud().CreateHudStars(*scene);
    } catch (const std::exception& ex) {
        Log::Write(*Log::For("Game"), GameViewLog::PieceUnavailable, "the HUD stars", ex.what());
    }
    view.AddChildwithID(scene, SceneChild);
}

void GameController::CreateHudButtons(View& view, const std::weak_ptr<IButtonDelegation>& delegate) {
    const auto hud = TextureOrNull("hud_ui");
    pauseButton = ImageButton(hud, ResourceMgr::GetHudButtonQuadOffset(), PauseButton, delegate);
    restartButton = ImageButton(hud, 0, RestartButton, delegate);
    for (const auto& button : {pauseButton, restartButton}) {
        button->anchor = button->parentAnchor = Anchor::TopRight;
        button->y = 8;
    }
    pauseButton->x = -8;
    restartButton->x = -static_cast<float>(pauseButton->width) - 16;
    view.AddChildwithID(pauseButton, PauseButtonChild);
    view.AddChildwithID(restartButton, RestartButtonChild);
}

void GameController::CreatePausePlate() {
    pausePlate = QuadImage(TextureOrNull(MenuTheme::IsVantrel() ? "menu_pause_top_horiz" : "menu_pause"), 0);
    pausePlate->anchor = pausePlate->parentAnchor = Anchor::TopCenter;
    pausePlate->rotationCenterY = -static_cast<float>(pausePlate->height) / 2;
    pausePlate->passTransformationsToChildren = false;
    if (pausePlate->width > 0)
        pausePlate->scaleX = pausePlate->scaleY = 2560.0f / static_cast<float>(pausePlate->width);
    bestScoreLabel = Text::CreateWithFontandString("small_font", "");
    bestScoreLabel->name = "mapNameLabel";
    bestScoreLabel->anchor = bestScoreLabel->parentAnchor = Anchor::TopRight;
    bestScoreLabel->y = BestScoreTopMargin;
    pausePlate->AddChild(bestScoreLabel);
}

void GameController::CreatePauseMenu(const std::weak_ptr<IButtonDelegation>& delegate) {
    const bool playtest = PlaytestActive();
    const bool buttonPictures = TextureOrNull("menu_buttons") != nullptr;
    auto column = std::make_shared<VBox>(5.0f, Text::ALIGN_CENTER, static_cast<int>(DesignBox.w));
    column->AddChild(TextButton("CONTINUE", ContinueButton, buttonPictures, delegate));
    if (!playtest) {
        column->AddChild(TextButton("SKIP_LEVEL", SkipLevelButton, buttonPictures, delegate));
        column->AddChild(TextButton("LEVEL_SELECT", LevelSelectButton, buttonPictures, delegate));
    }
    column->AddChild(
        TextButton(playtest ? "QUIT_BUTTON" : "MAIN_MENU", MainMenuButton, buttonPictures, delegate));
    // Without their pictures the audio switches are left out (the options still have them).
    if (TextureOrNull("menu_options_packed")) {
        auto soundToggle = AudioToggle(SoundIconQuad, SoundToggle, PreferenceKeys::SoundOn, delegate);
        auto musicToggle = AudioToggle(MusicIconQuad, MusicToggle, PreferenceKeys::MusicOn, delegate);
        auto audioRow = std::make_shared<HBox>(-10.0f, Anchor::VCenter, musicToggle->height);
        audioRow->AddChild(soundToggle);
        audioRow->AddChild(musicToggle);
        if (MenuTheme::IsVantrel())
            audioRow->AddChild(
                ShowingPreference(MenuButtons::VoiceToggle(VoiceToggle, delegate), PreferenceKeys::VoiceOn));
        column->AddChild(audioRow);
    }
    column->anchor = column->parentAnchor = Anchor::TopCenter;
    column->y = (DesignBox.h - static_cast<float>(column->height)) / 2;
    pauseMenuGroup = std::make_shared<FittedGroup>();
    pauseMenuGroup->anchor = pauseMenuGroup->parentAnchor = Anchor::TopLeft;
    pauseMenuGroup->AddChild(column);
}

void GameController::FillBestScoreLabel() {
    if (!bestScoreLabel) return;
    std::string text;
    if (MapPickerMode()) {
        text.clear();
    } else if (PlaytestActive()) {
        text = scene ? scene->Starter().ResolveLevelDisplayName().value_or("") : "";
    } else {
        const int32_t best = Preferences::GetBoxIntForKey(
            CurrentSaveSlot(), Preferences::GetPackLevelKey("SCORE_", CurrentPack(), CurrentLevel()));
        text = ResourceLookup::GetString("BEST_SCORE", false) + ": " + std::to_string(best);
    }
    bestScoreLabel->SetStringandWidth(text, -1);
    PlaceBestScoreLabel(ContentFit::Scale());
}

void GameController::PlaceBestScoreLabel(float scale) {
    if (!bestScoreLabel) return;
    bestScoreLabel->scaleX = bestScoreLabel->scaleY = scale;
    const float k =
        FrameworkTypes::RTD(-10) + (LanguageHelper::CurrentLanguage == Language::LANGJA ? 200.0f : 256.0f);
    if (!pausePlate || pausePlate->width <= 0) {
        bestScoreLabel->x = k;
        return;
    }
    const float visibleWidth = ScreenPresentation::Current().ViewRect.w;
    const float shrink = static_cast<float>(bestScoreLabel->width) * (1 - scale) / 2;
    // The label hangs off the plate's right edge; a plate as wide as the screen would push it out of
    // sight, so it never reaches past the visible right edge less a margin.
    const float inside =
        visibleWidth / 2 - static_cast<float>(pausePlate->width) / 2 - BestScoreEdgeMargin + shrink;
    bestScoreLabel->x = std::min(visibleWidth / 2 - 1280 + k + shrink, inside);
}

void GameController::Relayout(const ViewportLayoutSnapshot& snapshot) {
    ViewController::Relayout(snapshot);
    const float s = ContentFit::Scale();
    auto placeCorner = [s](Button& button, float givenX, float givenY) {
        button.scaleX = button.scaleY = s;
        button.x = givenX * s + static_cast<float>(button.width) * 0.5f * (1 - s);
        button.y = givenY * s - static_cast<float>(button.height) * 0.5f * (1 - s);
    };
    if (pauseButton) placeCorner(*pauseButton, -8, 8);
    if (restartButton && pauseButton)
        placeCorner(*restartButton, -static_cast<float>(pauseButton->width) - 16, 8);
    if (pausePlate && pausePlate->width > 0)
        pausePlate->scaleX = pausePlate->scaleY = 2560.0f / static_cast<float>(pausePlate->width);
    PlaceBestScoreLabel(s);
    if (pauseMenuGroup) PlaceFittedGroup(pauseMenuGroup, s);
    if (scene) {
        scene->Relayout();
    }
    if (resultsBox) resultsBox->LayoutBox(snapshot.ViewRect.w, snapshot.ViewRect.h, s);
}

}  // namespace corvx
