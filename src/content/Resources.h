// The registry of every resource name the game may ask for (images, backgrounds, sound effects, music,
// fonts), the name tests built on it, and the font configuration per font and language.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/FontConfiguration.h"
#include "core/LanguageHelper.h"

// The name tables, one row per resource: X(identifier, "name"). An identifier is the name in
// PascalCase ('_' removed; the first letter, letters after '_' and letters after a digit upper-cased;
// a folder such as "candies/" left out), except for a few identifiers that were chosen by hand.
// One row per line, so that tools can read the tables as well.
#define CORVX_RESOURCES_IMG(X)                                       \
    X(BrennixLogoLoading, "brenn_loaderbar")                         \
    X(BrennixLogoAnim, "brennix_logo_anim")                          \
    X(LoaderbarFull, "loaderbar_full")                               \
    X(MenuButtons, "menu_buttons")                                   \
    X(MenuNotification, "menu_notification")                         \
    X(MenuAchievement, "menu_achievement")                           \
    X(MenuOptions, "menu_options_packed")                            \
    X(MenuBgr, "menu_bgr")                                           \
    X(MenuPopup, "menu_popup")                                       \
    X(MenuLogo, "menu_logo")                                         \
    X(MenuLogoNew, "menu_logo_new")                                  \
    X(CorvantaLogo, "CorvantaLogo")                                  \
    X(CandySelectionFx, "candy_selection_fx")                        \
    X(SkinSelection, "skin_selection")                               \
    X(MenuPackUI, "menu_pack_ui")                                    \
    X(MenuPackSelection, "menu_pack_selection")                      \
    X(MenuPackSelection2, "menu_pack_selection2")                    \
    X(MenuExtraButtons, "menu_extra_buttons")                        \
    X(MenuScrollbar, "menu_scrollbar")                               \
    X(MenuLeaderboard, "menu_leaderboard")                           \
    X(MenuProcessingHd, "menu_processing_hd")                        \
    X(MenuScrollbarChangename, "menu_scrollbar_changename")          \
    X(MenuButtonAchivCup, "menu_button_achiv_cup")                   \
    X(MenuBgrShadow, "menu_bgr_shadow")                              \
    X(MenuLevelUi, "menu_level_ui")                                  \
    X(HudUi, "hud_ui")                                               \
    X(ObjSpider, "obj_spider")                                       \
    X(ConfettiParticles, "confetti_particles")                       \
    X(FxHalloween, "fx_halloween")                                   \
    X(MenuResultScreenHalloween, "menu_result_screen_halloween")     \
    X(MenuPause, "menu_pause")                                       \
    X(MenuResults, "menu_results")                                   \
    X(MenuVtlPackSelection, "menu_pack_selection_vtl")               \
    X(MenuVtlLock, "menu_lock_vtl")                                  \
    X(MenuVtlAudio, "menu_audio_vtl")                                \
    X(MenuVtlLoading, "menu_loading_vtl_candy")                      \
    X(MenuVtlLoadingScroll, "menu_loading_vtl_scroll")               \
    X(MenuVtlPauseTop, "menu_pause_top_horiz")                       \
    X(ConfettiParticlesVtl, "confetti_particles_vtl")                \
    X(QuennetHand, "quennet_hand")                                   \
    X(ObjStarDisappear, "obj_star_disappear")                        \
    X(ObjBubble, "obj_bubble")                                       \
    X(ObjHook, "obj_hook")                                           \
    X(ObjVtlChain, "obj_vtl_chain")                                  \
    X(ObjStarIdle, "obj_star_idle")                                  \
    X(ObjStarNight, "obj_star_night")                                \
    X(CharAnimations, "char_animations")                             \
    X(CharAnimationsSmooth, "char_animations_smooth")                \
    X(CharAnimationsSkins, "char_animations_skins")                  \
    X(CharAnimationsSleeping, "char_animations_sleeping")            \
    X(CharAnimationsHollin, "char_animations_hollin")                \
    X(CharAnimationsVantrel, "char_animations_vantrel")              \
    X(FxSleep, "fx_sleep")                                           \
    X(FxBubbles, "fx_bubbles")                                       \
    X(FxCutChain, "fx_cut_chain")                                    \
    X(FxPause, "fx_pause")                                           \
    X(HatHalloween, "hat_halloween")                                 \
    X(HatXmas, "hat_xmas")                                           \
    X(CharAnimationsPrehistoric, "char_animations_body_prehistoric") \
    X(ObjGun, "obj_gun")                                             \
    X(ObjSticker, "obj_sticker")                                     \
    X(ObjPump, "obj_pump")                                           \
    X(TutorialSigns, "tutorial_signs")                               \
    X(ObjHat, "obj_hat")                                             \
    X(ObjHatMaskable, "obj_hat_maskable")                            \
    X(ObjBouncer, "obj_bouncer")                                     \
    X(ObjSpikes, "obj_spikes")                                       \
    X(ObjElectrodes, "obj_electrodes")                               \
    X(ObjAnt, "obj_ant")                                             \
    X(ObjBee, "obj_bee")                                             \
    X(CharSupports, "char_supports")                                 \
    X(CharSupportsXmas, "char_supports_xmas")                        \
    X(CharSupportVantrel, "char_support_vantrel")                    \
    X(CharAnimations2, "char_animations2")                           \
    X(CharAnimations3, "char_animations3")                           \
    X(ObjVinil, "obj_vinil")                                         \
    X(MenuExtraButtonsFr, "menu_extra_buttons_fr")                   \
    X(MenuExtraButtonsGr, "menu_extra_buttons_gr")                   \
    X(MenuExtraButtonsRu, "menu_extra_buttons_ru")                   \
    X(MenuExtraButtonsEn, "menu_extra_buttons_en")                   \
    X(ObjGhost, "obj_ghost")                                         \
    X(XmasLights, "christmas_lights")                                \
    X(Snowflakes, "snowflakes")                                      \
    X(CharGreetingXmas, "char_greeting_xmas")                        \
    X(CharIdleXmas, "char_idle_xmas")                                \
    X(ObjSock, "obj_sock_xmas")                                      \
    X(MenuBgrXmas, "menu_bgr_xmas")                                  \
    X(MenuLogoXmasHat, "xmas_hat_logo")                              \
    X(MenuBgrHalloween, "menu_bgr_halloween")                        \
    X(MenuBgrHalloweenDecorations, "menu_bgr_halloween_decorations") \
    X(ObjPipe, "obj_pipe")                                           \
    X(ObjLantern, "obj_lantern")                                     \
    X(ObjMouse, "obj_mouse")                                         \
    X(ObjPause, "obj_pause")                                         \
    X(ObjLighter, "obj_lighter")                                     \
    X(BoxLabel, "box_label")                                         \
    X(ObjConveyor, "obj_conveyor")                                   \
    X(ObjRocket, "obj_rocket")                                       \
    X(ObjAxe, "obj_axe")                                             \
    X(ObjBomb, "obj_bomb")                                           \
    X(FxExplosion, "fx_explosion")                                   \
    X(ObjCandyOrlenwy, "obj_candy_orlenwy")                          \
    X(WaterTile, "water_tile")                                       \
    X(ObjSnail, "obj_snail")                                         \
    X(ObjRoboHand, "obj_robohand")                                   \
    X(ObjBambooTube, "obj_bamboo_tube")                              \
    X(FingerTraceSkinOptions, "fingertrace_skin")                    \
    X(FingerTraces, "traces_qvr2")                                   \
    X(FingerTraceGlow, "traces_qvr2_glow")                           \
    X(ObjHookChain, "obj_hook_chain")                                \
    X(ObjHookAutoChain, "obj_hook_auto_chain")                       \
    X(Bgr01Cover, "bgr_01_cover")                                    \
    X(Bgr02Cover, "bgr_02_cover")                                    \
    X(Bgr03Cover, "bgr_03_cover")                                    \
    X(Bgr04Cover, "bgr_04_cover")                                    \
    X(Bgr05Cover, "bgr_05_cover")                                    \
    X(Bgr06Cover, "bgr_06_cover")                                    \
    X(Bgr07Cover, "bgr_07_cover")                                    \
    X(Bgr08Cover, "bgr_08_cover")                                    \
    X(Bgr09Cover, "bgr_09_cover")                                    \
    X(Bgr10Cover, "bgr_10_cover")                                    \
    X(Bgr11Cover, "bgr_11_cover")                                    \
    X(Bgr12Cover, "bgr_12_cover")                                    \
    X(Bgr13Cover, "bgr_13_cover")                                    \
    X(Bgr14Cover, "bgr_14_cover")                                    \
    X(Bgr15Cover, "bgr_15_cover")                                    \
    X(Bgr16Cover, "bgr_16_cover")                                    \
    X(Bgr17Cover, "bgr_17_cover")                                    \
    X(ObjCandyFx, "candies/obj_candy_fx")                            \
    X(ObjCandy01New, "candies/obj_candy_01_new")                     \
    X(ObjCandy02, "candies/obj_candy_02")                            \
    X(ObjCandy03, "candies/obj_candy_03")                            \
    X(ObjCandy04, "candies/obj_candy_04")                            \
    X(ObjCandy05, "candies/obj_candy_05")                            \
    X(ObjCandy06, "candies/obj_candy_06")                            \
    X(ObjCandy07, "candies/obj_candy_07")                            \
    X(ObjCandy08, "candies/obj_candy_08")                            \
    X(ObjCandy09, "candies/obj_candy_09")                            \
    X(ObjCandy10, "candies/obj_candy_10")                            \
    X(ObjCandy11, "candies/obj_candy_11")                            \
    X(ObjCandy12, "candies/obj_candy_12")                            \
    X(ObjCandy13, "candies/obj_candy_13")                            \
    X(ObjCandy14, "candies/obj_candy_14")                            \
    X(ObjCandy15, "candies/obj_candy_15")                            \
    X(ObjCandy16, "candies/obj_candy_16")                            \
    X(ObjCandy17, "candies/obj_candy_17")                            \
    X(ObjCandy18, "candies/obj_candy_18")                            \
    X(ObjCandy19, "candies/obj_candy_19")                            \
    X(ObjCandy20, "candies/obj_candy_20")                            \
    X(ObjCandy21, "candies/obj_candy_21")                            \
    X(ObjCandy22, "candies/obj_candy_22")                            \
    X(ObjCandy23, "candies/obj_candy_23")                            \
    X(ObjCandy24, "candies/obj_candy_24")                            \
    X(ObjCandy25, "candies/obj_candy_25")                            \
    X(ObjCandy26, "candies/obj_candy_26")                            \
    X(ObjCandy27, "candies/obj_candy_27")                            \
    X(ObjCandy28, "candies/obj_candy_28")                            \
    X(ObjCandy29, "candies/obj_candy_29")                            \
    X(ObjCandy30, "candies/obj_candy_30")                            \
    X(ObjCandy31, "candies/obj_candy_31")                            \
    X(ObjCandy32, "candies/obj_candy_32")                            \
    X(ObjCandy33, "candies/obj_candy_33")                            \
    X(ObjCandy34, "candies/obj_candy_34")                            \
    X(ObjCandy35, "candies/obj_candy_35")                            \
    X(ObjCandy36, "candies/obj_candy_36")                            \
    X(ObjCandy37, "candies/obj_candy_37")                            \
    X(ObjCandy38, "candies/obj_candy_38")                            \
    X(ObjCandy39, "candies/obj_candy_39")                            \
    X(ObjCandy40, "candies/obj_candy_40")                            \
    X(ObjCandy41, "candies/obj_candy_41")                            \
    X(ObjCandy42, "candies/obj_candy_42")                            \
    X(ObjCandy43, "candies/obj_candy_43")                            \
    X(ObjCandy44, "candies/obj_candy_44")                            \
    X(ObjCandy45, "candies/obj_candy_45")                            \
    X(ObjCandy46, "candies/obj_candy_46")                            \
    X(ObjCandy47, "candies/obj_candy_47")                            \
    X(ObjCandy48, "candies/obj_candy_48")                            \
    X(ObjCandy49, "candies/obj_candy_49")                            \
    X(ObjCandy50, "candies/obj_candy_50")                            \
    X(ObjCandy51, "candies/obj_candy_51")                            \
    X(ObjCandy52, "candies/obj_candy_52")

// Sound effects, in the same row form as the images. Many identifiers cannot be derived from the
// name: Conv01 to Conv04 stand for "transporter_click1" to "transporter_click4", MonsterSleep1 for
// "monster_sleep01", and the identifiers starting with Vtl or OW carry a prefix that their names
// lack. The names are not uniform either: "Industrial_sleep_01" has a second underscore where
// "Artist_sleep01" has none. Code that assembles a name from parts would miss such rows, so use
// the constants or the identifier lookup.
#define CORVX_RESOURCES_SND(X)                           \
    X(BrennLogoBubbles, "brenn_logo_bubbles")            \
    X(Tap, "tap")                                        \
    X(Button, "button")                                  \
    X(BubbleBreak, "bubble_break")                       \
    X(Bubble, "bubble")                                  \
    X(CandyBreak, "candy_break")                         \
    X(MonsterChewing, "monster_chewing")                 \
    X(MonsterClose, "monster_close")                     \
    X(MonsterOpen, "monster_open")                       \
    X(MonsterSad, "monster_sad")                         \
    X(MonsterExcited, "monster_excited")                 \
    X(MonsterGreeting, "monster_greeting")               \
    X(Ring, "ring")                                      \
    X(RopeBleak1, "rope_bleak_1")                        \
    X(RopeBleak2, "rope_bleak_2")                        \
    X(RopeBleak3, "rope_bleak_3")                        \
    X(RopeBleak4, "rope_bleak_4")                        \
    X(ChainCut, "chain_cut")                             \
    X(Explosion, "explosion")                            \
    X(RopeGet, "rope_get")                               \
    X(Star1, "star_1")                                   \
    X(Star2, "star_2")                                   \
    X(Star3, "star_3")                                   \
    X(Electric, "electric")                              \
    X(Pump1, "pump_1")                                   \
    X(Pump2, "pump_2")                                   \
    X(Pump3, "pump_3")                                   \
    X(Pump4, "pump_4")                                   \
    X(SpiderActivate, "spider_activate")                 \
    X(SpiderFall, "spider_fall")                         \
    X(SpiderWin, "spider_win")                           \
    X(Wheel, "wheel")                                    \
    X(Win, "win")                                        \
    X(GravityOff, "gravity_off")                         \
    X(GravityOn, "gravity_on")                           \
    X(CandyLink, "candy_link")                           \
    X(Bouncer, "bouncer")                                \
    X(SpikeRotateIn, "spike_rotate_in")                  \
    X(SpikeRotateOut, "spike_rotate_out")                \
    X(Buzz, "buzz")                                      \
    X(Teleport, "teleport")                              \
    X(ScratchIn, "scratch_in")                           \
    X(ScratchOut, "scratch_out")                         \
    X(GhostPuff, "ghost_puff")                           \
    X(XmasBell, "xmas_bell")                             \
    X(TeleportXmas, "teleport_xmas")                     \
    X(SteamStart, "steam_start")                         \
    X(SteamStart2, "steam_start_2")                      \
    X(SteamEnd, "steam_end")                             \
    X(LanternTeleportIn, "lantern_teleport_in")          \
    X(LanternTeleportOut, "lantern_teleport_out")        \
    X(MouseRustle, "mouse_rustle")                       \
    X(MouseTap, "mouse_tap")                             \
    X(MouseIdle, "mouse_idle")                           \
    X(PauseDown, "pause_down")                           \
    X(PauseUp, "pause_up")                               \
    X(MonsterSleep1, "monster_sleep01")                  \
    X(MonsterSleep2, "monster_sleep02")                  \
    X(MonsterSleep3, "monster_sleep03")                  \
    X(StarLight1, "star_light01")                        \
    X(StarLight2, "star_light02")                        \
    X(TransporterDrop, "transporter_drop")               \
    X(TransporterMove, "transporter_move")               \
    X(Conv01, "transporter_click1")                      \
    X(Conv02, "transporter_click2")                      \
    X(Conv03, "transporter_click3")                      \
    X(Conv04, "transporter_click4")                      \
    X(VtlGun, "gun")                                     \
    X(VtlSuckerDrop, "sucker_drop")                      \
    X(VtlSuckerLand, "sucker_land")                      \
    X(VtlRocketStart, "rocket_start")                    \
    X(VtlRocketFlyLooped, "rocket_fly")                  \
    X(VtlRocketInWater, "rocket_in_water")               \
    X(VtlWaterSplash, "water_splash")                    \
    X(VtlSnailIn, "snail_in")                            \
    X(VtlSnailOut, "snail_out")                          \
    X(VtlHandCatch, "hand_catch")                        \
    X(VtlHandDrop, "hand_drop")                          \
    X(VtlHandRotate, "hand_rotate")                      \
    X(VtlHandClap, "hand_clap")                          \
    X(VtlAntsTakeCandy, "ants_take_candy")               \
    X(VtlAntsDropCandy, "ants_drop_candy")               \
    X(VtlBambooChute, "bamboo_chutes")                   \
    X(OWArtistChewing, "Artist_chewing")                 \
    X(OWArtistExcited, "Artist_excited")                 \
    X(OWArtistGreeting, "Artist_greeting")               \
    X(OWArtistMouthClose, "Artist_mouthClose")           \
    X(OWArtistMouthOpen, "Artist_mouthOpen")             \
    X(OWArtistSad, "Artist_sad")                         \
    X(OWArtistSleep01, "Artist_sleep01")                 \
    X(OWArtistSleep02, "Artist_sleep02")                 \
    X(OWArtistSleep03, "Artist_sleep03")                 \
    X(OWCaesarChewing, "Caesar_chewing")                 \
    X(OWCaesarExcited, "Caesar_excited")                 \
    X(OWCaesarGreeting, "Caesar_greeting")               \
    X(OWCaesarMouthClose, "Caesar_mouthClose")           \
    X(OWCaesarMouthOpen, "Caesar_mouthOpen")             \
    X(OWCaesarSad, "Caesar_sad")                         \
    X(OWCaesarSleep01, "Caesar_sleep01")                 \
    X(OWCaesarSleep02, "Caesar_sleep02")                 \
    X(OWCaesarSleep03, "Caesar_sleep03")                 \
    X(OWDiscoChewing, "Disco_chewing")                   \
    X(OWDiscoExcited, "Disco_excited")                   \
    X(OWDiscoGreeting, "Disco_greeting")                 \
    X(OWDiscoMouthClose, "Disco_mouthClose")             \
    X(OWDiscoMouthOpen, "Disco_mouthOpen")               \
    X(OWDiscoSad, "Disco_sad")                           \
    X(OWDiscoSleep01, "Disco_sleep01")                   \
    X(OWDiscoSleep02, "Disco_sleep02")                   \
    X(OWDiscoSleep03, "Disco_sleep03")                   \
    X(OWMedievalChewing, "Medieval_chewing")             \
    X(OWMedievalExcited, "Medieval_excited")             \
    X(OWMedievalGreeting, "Medieval_greeting")           \
    X(OWMedievalMouthClose, "Medieval_mouthClose")       \
    X(OWMedievalMouthOpen, "Medieval_mouthOpen")         \
    X(OWMedievalSad, "Medieval_sad")                     \
    X(OWMedievalSleep01, "Medieval_sleep01")             \
    X(OWMedievalSleep02, "Medieval_sleep02")             \
    X(OWMedievalSleep03, "Medieval_sleep03")             \
    X(OWPharaohChewing, "Pharaoh_chewing")               \
    X(OWPharaohExcited, "Pharaoh_excited")               \
    X(OWPharaohGreeting, "Pharaoh_greeting")             \
    X(OWPharaohMouthClose, "Pharaoh_mouthClose")         \
    X(OWPharaohMouthOpen, "Pharaoh_mouthOpen")           \
    X(OWPharaohSad, "Pharaoh_sad")                       \
    X(OWPharaohSleep01, "Pharaoh_sleep01")               \
    X(OWPharaohSleep02, "Pharaoh_sleep02")               \
    X(OWPharaohSleep03, "Pharaoh_sleep03")               \
    X(OWPirateChewing, "Pirate_chewing")                 \
    X(OWPirateExcited, "Pirate_excited")                 \
    X(OWPirateGreeting, "Pirate_greeting")               \
    X(OWPirateMouthClose, "Pirate_mouthClose")           \
    X(OWPirateMouthOpen, "Pirate_mouthOpen")             \
    X(OWPirateSad, "Pirate_sad")                         \
    X(OWPirateSleep01, "Pirate_sleep01")                 \
    X(OWPirateSleep02, "Pirate_sleep02")                 \
    X(OWPirateSleep03, "Pirate_sleep03")                 \
    X(OWPrehistoricChewing, "Prehistoric_chewing")       \
    X(OWPrehistoricExcited, "Prehistoric_excited")       \
    X(OWPrehistoricGreeting, "Prehistoric_greeting")     \
    X(OWPrehistoricMouthClose, "Prehistoric_mouthClose") \
    X(OWPrehistoricMouthOpen, "Prehistoric_mouthOpen")   \
    X(OWPrehistoricSad, "Prehistoric_sad")               \
    X(OWPrehistoricSleep01, "Prehistoric_sleep01")       \
    X(OWPrehistoricSleep02, "Prehistoric_sleep02")       \
    X(OWPrehistoricSleep03, "Prehistoric_sleep03")       \
    X(OWWesternChewing, "Western_chewing")               \
    X(OWWesternExcited, "Western_excited")               \
    X(OWWesternGreeting, "Western_greeting")             \
    X(OWWesternMouthClose, "Western_mouthClose")         \
    X(OWWesternMouthOpen, "Western_mouthOpen")           \
    X(OWWesternSad, "Western_sad")                       \
    X(OWWesternSleep01, "Western_sleep01")               \
    X(OWWesternSleep02, "Western_sleep02")               \
    X(OWWesternSleep03, "Western_sleep03")               \
    X(OWChinaChewing, "China_chewing")                   \
    X(OWChinaExcited, "China_excited")                   \
    X(OWChinaGreeting, "China_greeting")                 \
    X(OWChinaMouthClose, "China_mouthClose")             \
    X(OWChinaMouthOpen, "China_mouthOpen")               \
    X(OWChinaSad, "China_sad")                           \
    X(OWChinaSleep01, "China_sleep01")                   \
    X(OWChinaSleep02, "China_sleep02")                   \
    X(OWChinaSleep03, "China_sleep03")                   \
    X(OWIndustrialChewing, "Industrial_chewing")         \
    X(OWIndustrialExcited, "Industrial_excited")         \
    X(OWIndustrialGreeting, "Industrial_greeting")       \
    X(OWIndustrialMouthClose, "Industrial_mouthClose")   \
    X(OWIndustrialMouthOpen, "Industrial_mouthOpen")     \
    X(OWIndustrialSad, "Industrial_sad")                 \
    X(OWIndustrialSleep01, "Industrial_sleep_01")        \
    X(OWIndustrialSleep02, "Industrial_sleep_02")        \
    X(OWIndustrialSleep03, "Industrial_sleep_03")        \
    X(OWCyborgChewing, "Cyborg_chewing")                 \
    X(OWCyborgExcited, "Cyborg_excited")                 \
    X(OWCyborgGreeting, "Cyborg_greeting")               \
    X(OWCyborgMouthClose, "Cyborg_mouthClose")           \
    X(OWCyborgMouthOpen, "Cyborg_mouthOpen")             \
    X(OWCyborgSad, "Cyborg_sad")                         \
    X(OWCyborgSleep01, "Cyborg_sleep01")                 \
    X(OWCyborgSleep02, "Cyborg_sleep02")                 \
    X(OWCyborgSleep03, "Cyborg_sleep03")                 \
    X(OWSynchroIdle, "synchro_idle")                     \
    X(OWWingsBomb, "wings_bomb")                         \
    X(VoiceFail01, "voice_fail_01")                      \
    X(VoiceFail02, "voice_fail_02")                      \
    X(VoiceStar00A, "voice_star_00a")                    \
    X(VoiceStar00B, "voice_star_00b")                    \
    X(VoiceStar01A, "voice_star_01a")                    \
    X(VoiceStar01B, "voice_star_01b")                    \
    X(VoiceStar02A, "voice_star_02a")                    \
    X(VoiceStar02B, "voice_star_02b")                    \
    X(VoiceStar02C, "voice_star_02c")                    \
    X(VoiceStar03A, "voice_star_03a")                    \
    X(VoiceStar03B, "voice_star_03b")                    \
    X(VoiceStar03C, "voice_star_03c")                    \
    X(VoiceStar03D, "voice_star_03d")                    \
    X(VoiceStar03E, "voice_star_03e")                    \
    X(VoiceStar03F, "voice_star_03f")                    \
    X(VoiceStart01, "voice_start_01")                    \
    X(VoiceStart02, "voice_start_02")                    \
    X(VoiceStart03, "voice_start_03")

// Music tracks, kept apart from the sound effects so that IsSound and IsMusic give separate
// answers. GameMusic5 is the one identifier here that does not follow from its name,
// "game_music_remake". As in the other tables, each line but the last must end in a backslash. The
// preprocessor joins those lines before it removes comments, so a // comment on one row would
// swallow all rows after it; notes belong above the #define.
#define CORVX_RESOURCES_MUSIC(X)                  \
    X(MenuMusic, "menu_music")                    \
    X(GameMusic, "game_music")                    \
    X(GameMusic2, "game_music2")                  \
    X(GameMusic3, "game_music3")                  \
    X(GameMusic4, "game_music4")                  \
    X(GameMusic5, "game_music_remake")            \
    X(MenuMusicXmas, "menu_music_xmas")           \
    X(GameMusicXmas, "game_music_xmas")           \
    X(MenuMusicHalloween, "menu_music_halloween") \
    X(MenuMusicVtl, "menu_music_vtl")             \
    X(GameMusicVtl, "game_music_vtl")

// These are logical font names, not font files; the file depends on the language and is chosen in
// FontConfig. A row added here gets its constant and passes IsFont at once, but
// FontConfig::GetConfiguration raises std::invalid_argument for it until a branch for the new name
// is added there.
#define CORVX_RESOURCES_FNT(X) \
    X(BigFont, "big_font")     \
    X(SmallFont, "small_font") \
    X(FontNumbersBig, "font_numbers_big")

// Backgrounds have a name but no identifier, so X takes one argument here and no constant is
// generated: callers spell the name out, and a misspelt one is noticed only when it is tested at
// run time. The numbered names are not symmetric. bgr_01 to bgr_11 have a _p1 and a _p2 part,
// while bgr_12 to bgr_17 have _p1 alone, so code that forms a second part's name should test it
// with IsBackgroundImg first. The bgr_NN_cover images are not here but in the atlas image table.
#define CORVX_RESOURCES_BACKGROUNDS(X) \
    X("bgr_01_p1")                     \
    X("bgr_01_p2")                     \
    X("bgr_02_p1")                     \
    X("bgr_02_p2")                     \
    X("bgr_03_p1")                     \
    X("bgr_03_p2")                     \
    X("bgr_04_p1")                     \
    X("bgr_04_p2")                     \
    X("bgr_05_p1")                     \
    X("bgr_05_p2")                     \
    X("bgr_06_p1")                     \
    X("bgr_06_p2")                     \
    X("bgr_07_p1")                     \
    X("bgr_07_p2")                     \
    X("bgr_08_p1")                     \
    X("bgr_08_p2")                     \
    X("bgr_09_p1")                     \
    X("bgr_09_p2")                     \
    X("bgr_10_p1")                     \
    X("bgr_10_p2")                     \
    X("bgr_11_p1")                     \
    X("bgr_11_p2")                     \
    X("bgr_12_p1")                     \
    X("bgr_13_p1")                     \
    X("bgr_14_p1")                     \
    X("bgr_15_p1")                     \
    X("bgr_16_p1")                     \
    X("bgr_17_p1")                     \
    X("brennix_no_link")               \
    X("skin_bg")                       \
    X("menu_main_bgr_horiz")           \
    X("menu_bgr_default_horiz")        \
    X("menu_campaign_bgr_horiz")       \
    X("menu_loading_bgr_vtl")

namespace corvx {

// One row of a name table.
struct ResourceRow {
    // The field order matters. CORVX_RESOURCE_ROW fills the row by position, identifier first, and
    // both fields have the same type, so swapping them would still compile. The name sets would
    // then hold identifiers, and the sound map would lead from names to identifiers. This field
    // holds the identifier as spelt in the table, for example "Conv03"; NameMapFrom uses it as the
    // key.
    std::string_view Identifier;
    // The full resource name, with its folder if it has one, as in "candies/obj_candy_02". The
    // name sets hold exactly this text, so the part after the slash does not match on its own.
    std::string_view Name;
};

// A purely static class: nothing here belongs to an instance. One table row feeds several things
// at once: a named constant, an entry in Rows, membership in the name set built from Rows and, for
// sounds, an entry in the identifier map. Adding or renaming a row therefore keeps them in step
// without another edit. Backgrounds are the exception, with a plain list of names and no
// constants, and fonts also need a branch in FontConfig::GetConfiguration.
class Resources {
public:
// Turns a row into a member constant, so that X(Tap, "tap") becomes Snd::Tap with the value "tap".
// A misspelt constant is thus a compile error, unlike a misspelt string. The constants are plain
// char pointers: comparing two of them with == compares addresses, so one side should be a
// std::string_view or std::string, as fontName is in GetConfiguration.
#define CORVX_RESOURCE_CONSTANT(identifier, name) static constexpr const char* identifier = name;
// Turns the same row into an array element. The # makes a string of the identifier as written, so
// X(Tap, "tap") becomes ResourceRow{"Tap", "tap"} followed by a comma. The comma separates the
// elements, and the one left after the last row is allowed in a braced list.
#define CORVX_RESOURCE_ROW(identifier, name) ResourceRow{#identifier, name},
    // Texture images, each an atlas: a PNG with its frame list.
    struct Img {
        // The table is expanded twice, first into constants and then into Rows, so both come from
        // the same text and cannot drift apart. The identifiers become members of this struct: a
        // repeated one does not compile, and none may be called Rows. A repeated name under two
        // identifiers would compile, and the name set would hold it once.
        CORVX_RESOURCES_IMG(CORVX_RESOURCE_CONSTANT)
        static constexpr ResourceRow Rows[] = {CORVX_RESOURCES_IMG(CORVX_RESOURCE_ROW)};
    };
    // Sound effects. This is the one table whose identifiers are also searched at run time,
    // through InitializeSoundIdentifiers and TryResolveSoundIdentifier. Renaming an identifier
    // here therefore changes which texts are accepted as well as the constant: after renaming
    // Conv03, the text "Conv03" would no longer resolve.
    struct Snd {
        // Sound constants such as Snd::VtlGun, whose value is "gun". The value is what IsSound
        // expects; the text "VtlGun" exists only in the matching element of Rows.
        CORVX_RESOURCES_SND(CORVX_RESOURCE_CONSTANT)
        static constexpr ResourceRow Rows[] = {CORVX_RESOURCES_SND(CORVX_RESOURCE_ROW)};
    };
    // Music has a struct of its own, so its identifiers need to be unique only among the tracks.
    // No identifier map is built from it: TryResolveSoundIdentifier returns false for "GameMusic5"
    // and for "game_music_remake" alike.
    struct Music {
        CORVX_RESOURCES_MUSIC(CORVX_RESOURCE_CONSTANT)
        static constexpr ResourceRow Rows[] = {CORVX_RESOURCES_MUSIC(CORVX_RESOURCE_ROW)};
    };
    // The constants of this struct are what GetConfiguration compares its fontName with, so a
    // changed name in the table reaches both IsFont and that comparison without further edits.
    struct Fnt {
        // Fnt::BigFont becomes "big_font", and the first element of Rows becomes {"BigFont",
        // "big_font"}. Only the name half of these rows is used, by InitializeFontNames.
        CORVX_RESOURCES_FNT(CORVX_RESOURCE_CONSTANT)
        static constexpr ResourceRow Rows[] = {CORVX_RESOURCES_FNT(CORVX_RESOURCE_ROW)};
    };
#undef CORVX_RESOURCE_CONSTANT
#undef CORVX_RESOURCE_ROW

// Backgrounds need no identifier, so a row becomes just a view followed by its comma. Making it a
// std::string_view here gives the array the element type of NameSet, and
// InitializeBackgroundImgNames can fill the set straight from the array, without going through
// NamesFrom.
#define CORVX_RESOURCE_BACKGROUND(name) std::string_view{name},
    // Plain images in the backgrounds folder, without a frame list.
    static constexpr std::string_view BackgroundImgNames[] = {
        CORVX_RESOURCES_BACKGROUNDS(CORVX_RESOURCE_BACKGROUND)};
#undef CORVX_RESOURCE_BACKGROUND

    using NameSet = std::unordered_set<std::string_view>;
    using NameMap = std::unordered_map<std::string_view, std::string_view>;

    // Every test compares exactly and case-sensitively; each name set is built once, on first use.
    static bool IsValidResourceName(std::string_view name);
    // True for either kind, so a true result does not tell whether the image has a frame list; ask
    // IsBackgroundImg for that. "obj_bomb" and "bgr_01_p1" both pass, whereas the identifier
    // "ObjBomb" does not.
    static bool IsImage(std::string_view name);  // atlas image or background image
    // Narrower than IsImage: each name that passes here passes there too, but not the other way
    // round. "bgr_01_p1" passes both, while "bgr_01_cover" passes only IsImage because it is a row
    // of the atlas table. The bgr_ prefix therefore does not decide the kind of image.
    static bool IsBackgroundImg(std::string_view name);
    // Takes names, not identifiers: "transporter_click3" passes and "Conv03" does not. Text that
    // may be either goes through TryResolveSoundIdentifier first, whose result passes this test
    // whenever it returns true.
    static bool IsSound(std::string_view name);
    // Looks at the music table alone. "menu_music" passes here and fails IsSound, so code that
    // accepts both kinds of audio has to ask both.
    static bool IsMusic(std::string_view name);
    // Tests the logical name, such as "small_font". A file name such as "DejaVuSans-Bold.ttf"
    // fails, although FontConfig hands it out as a font file.
    static bool IsFont(std::string_view name);
    // A sound identifier ("Conv03") or a sound name ("transporter_click3") to the sound name; false
    // and an empty name for blank text and anything else.
    static bool TryResolveSoundIdentifier(std::string_view text, std::string& name);

    // Collects the Name column of a table into a hash set. The set holds views, not copies of the
    // text, so a table passed in must refer to characters that outlive the set; the views may be
    // copied freely, and the row array itself is not needed afterwards. An empty span gives an
    // empty set, and repeated names collapse into one entry.
    static NameSet NamesFrom(std::span<const ResourceRow> table);
    // Maps Identifier to Name, with the same lifetime rule as NamesFrom because keys and values
    // are both views. If an identifier occurred twice, the first row would win and the later one
    // would be dropped silently. Two identifiers may lead to the same name.
    static NameMap NameMapFrom(std::span<const ResourceRow> table);
    // This and the builders below return a new container on each call. The name tests do not call
    // them directly but go through accessors in the source file that keep one result each, so a
    // direct call costs a full rebuild. They have to stay public, since those accessors are free
    // functions outside the class and name the builders as template arguments.
    static NameSet InitializeImageNames();
    // Kept apart from the atlas names so that IsBackgroundImg can tell the two kinds of image
    // apart; IsImage and IsValidResourceName consult both sets. It reads BackgroundImgNames, which
    // has no identifiers and so is no ResourceRow table.
    static NameSet InitializeBackgroundImgNames();
    // Names only; the identifiers of the same rows go into the map below.
    // TryResolveSoundIdentifier needs both, this set being its second step, for text that is
    // already a name.
    static NameSet InitializeSoundNames();
    // Built from the same Snd::Rows as the name set, so each value in the map is also a member of
    // that set. For example, "VtlGun" leads to "gun" and "StarLight1" to "star_light01".
    static NameMap InitializeSoundIdentifiers();
    // Uses the names of Music::Rows; the identifiers in those rows are left out.
    static NameSet InitializeMusicNames();
    // Holds the three logical names. It does not check that GetConfiguration has a branch for each
    // of them, so the two have to be kept in step by hand.
    static NameSet InitializeFontNames();

    // Chooses the file, height and colours of a font. GetConfiguration matches the font name and,
    // for the big and small fonts, asks GetFontFile and GetFontSizeScale with the language; the
    // number font ignores the language. FallbackFiles is a separate query that takes a file name,
    // normally the one placed in the configuration. For "big_font" in LANGJA the file is
    // DroidSansFallbackFull.ttf at height 90, and its fallbacks are DejaVuSans.ttf and then
    // NanumGothicBold.ttf.
    class FontConfig {
    public:
        // Free fonts shipped in the content's "fonts" folder: DejaVu covers Latin, Cyrillic and Greek,
        // Droid Sans Fallback covers Chinese and Japanese; it has almost no Hangul, so Korean uses
        // Nanum Gothic.
        static constexpr const char* LatinFontFile = "DejaVuSans-Bold.ttf";
        // Also the value FallbackFiles compares its argument with to decide between the regular
        // and the bold DejaVu. The comparison is by exact text, so a path in front of the file
        // name would not match: the bold face would be chosen, and this file would appear in its
        // own fallback chain.
        static constexpr const char* CjkFontFile = "DroidSansFallbackFull.ttf";
        // The primary face for LANGKO and the last fallback for the other languages, so Hangul
        // inside Latin, Chinese or Japanese text can still be found. When it is the primary face
        // itself, its chain is the bold DejaVu followed by the CJK file.
        static constexpr const char* KoreanFontFile = "NanumGothicBold.ttf";
        // Droid Sans Fallback has one (regular) weight: Latin letters and digits in Chinese and Japanese
        // text come from the regular DejaVu, so that they do not stand out bold between the CJK glyphs.
        static constexpr const char* LatinRegularFontFile = "DejaVuSans.ttf";

        // A new configuration for one of the font names; any other name raises std::invalid_argument
        // "Unknown font: <name>".
        static FontConfiguration GetConfiguration(std::string_view fontName, Language language);
        // Returns the bare file name without a folder. The three CJK languages share one file,
        // LANGKO has its own, and a language without a case falls back to the Latin file instead
        // of failing. A new language thus works without an edit only if DejaVu covers its script;
        // otherwise it needs a case here and perhaps one in GetFontSizeScale, which is a separate
        // switch.
        static std::string GetFontFile(Language language);
        // The faces tried, in order, for a glyph the font's own file lacks.
        static std::vector<std::string> FallbackFiles(std::string_view fontFile);
        // Factor on the font heights: scripts whose glyphs run large are drawn smaller.
        static float GetFontSizeScale(Language language);
    };
};

}  // namespace corvx
