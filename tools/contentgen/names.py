"""Every resource name the engine may ask for, with the fewest quads each atlas must hold."""

# Image atlases (images/<name>.png + .json) and the quads the code indexes.
IMAGE_MIN_QUADS = {
    "brenn_loaderbar": 2, "brennix_logo_anim": 1, "loaderbar_full": 1, "menu_buttons": 4,
    "menu_notification": 1, "menu_achievement": 1, "menu_options_packed": 11, "menu_bgr": 2,
    "menu_popup": 6, "menu_logo": 3, "menu_logo_new": 53, "CorvantaLogo": 1, "candy_selection_fx": 2,
    "skin_selection": 69, "menu_pack_ui": 10, "menu_pack_selection": 1, "menu_pack_selection2": 1,
    "menu_extra_buttons": 4, "menu_scrollbar": 1, "menu_leaderboard": 1, "menu_processing_hd": 1,
    "menu_scrollbar_changename": 1, "menu_button_achiv_cup": 1, "menu_bgr_shadow": 1, "menu_level_ui": 10,
    "hud_ui": 19, "obj_spider": 13, "confetti_particles": 27, "fx_halloween": 4,
    "menu_result_screen_halloween": 5, "menu_pause": 1, "menu_results": 28, "menu_pack_selection_vtl": 22,
    "menu_lock_vtl": 1, "menu_audio_vtl": 6, "menu_loading_vtl_candy": 17, "menu_loading_vtl_scroll": 1,
    "menu_pause_top_horiz": 1, "confetti_particles_vtl": 27, "quennet_hand": 3, "obj_star_disappear": 13,
    "obj_bubble": 30, "obj_hook": 15, "obj_vtl_chain": 2, "obj_star_idle": 24, "obj_star_night": 31,
    "char_animations": 84, "char_animations_smooth": 1, "char_animations_sleeping": 7,
    "char_animations_hollin": 40, "char_animations_vantrel": 54, "fx_sleep": 1, "fx_bubbles": 1,
    "fx_cut_chain": 6, "fx_pause": 1, "hat_halloween": 1, "hat_xmas": 1,
    "char_animations_body_prehistoric": 1, "obj_gun": 11, "obj_sticker": 5, "obj_pump": 9,
    "tutorial_signs": 11, "obj_hat": 5, "obj_hat_maskable": 4, "obj_bouncer": 10, "obj_spikes": 12,
    "obj_electrodes": 5, "obj_ant": 7, "obj_bee": 6, "char_supports": 1, "char_supports_xmas": 2,
    "char_support_vantrel": 8, "char_animations2": 77, "char_animations3": 13, "obj_vinil": 6,
    "menu_extra_buttons_fr": 1, "menu_extra_buttons_gr": 1, "menu_extra_buttons_ru": 1,
    "menu_extra_buttons_en": 1, "obj_ghost": 7, "christmas_lights": 1, "snowflakes": 1,
    "char_greeting_xmas": 34, "char_idle_xmas": 62, "obj_sock_xmas": 5, "menu_bgr_xmas": 2,
    "xmas_hat_logo": 2, "menu_bgr_halloween": 2, "menu_bgr_halloween_decorations": 11, "obj_pipe": 35,
    "obj_lantern": 6, "obj_mouse": 29, "obj_pause": 4, "obj_lighter": 43, "box_label": 1,
    "obj_conveyor": 7, "obj_rocket": 11, "obj_axe": 3, "obj_bomb": 6, "fx_explosion": 1,
    "obj_candy_orlenwy": 7, "water_tile": 11, "obj_snail": 9, "obj_robohand": 10, "obj_bamboo_tube": 4,
    "fingertrace_skin": 11, "traces_qvr2": 67, "traces_qvr2_glow": 3, "obj_hook_chain": 2,
    "obj_hook_auto_chain": 2,
}
IMAGE_MIN_QUADS.update({f"bgr_{i:02d}_cover": 2 for i in range(1, 18)})

CANDY_SKIN_COUNT = 52
CANDY_QUADS = 11


def candy_resource(skin: int) -> str:
    """Atlas of candy skin 0..51: skin 0 has its own name, the others are numbered from 02."""
    return "candies/obj_candy_01_new" if skin == 0 else f"candies/obj_candy_{skin + 1:02d}"


IMAGE_MIN_QUADS["candies/obj_candy_fx"] = 11
IMAGE_MIN_QUADS.update({candy_resource(k): CANDY_QUADS for k in range(CANDY_SKIN_COUNT)})

# Plain PNGs in images/backgrounds/, drawn whole.
BACKGROUNDS = (
    [f"bgr_{i:02d}_p{p}" for i in range(1, 12) for p in (1, 2)]
    + [f"bgr_{i:02d}_p1" for i in range(12, 18)]
    + ["brennix_no_link", "skin_bg", "menu_main_bgr_horiz", "menu_bgr_default_horiz",
       "menu_campaign_bgr_horiz", "menu_loading_bgr_vtl"]
)

SKINS = ["Artist", "Caesar", "Disco", "Medieval", "Pharaoh", "Pirate", "Prehistoric", "Western",
         "China", "Industrial", "Cyborg"]
SKIN_EVENTS = ["chewing", "excited", "greeting", "mouthClose", "mouthOpen", "sad", "sleep01", "sleep02",
               "sleep03"]


def skin_sound(skin: str, event: str) -> str:
    if skin == "Industrial" and event.startswith("sleep"):
        return f"Industrial_sleep_{event[-2:]}"
    return f"{skin}_{event}"


GENERAL_SOUNDS = [
    "brenn_logo_bubbles", "tap", "button", "bubble_break", "bubble", "candy_break", "monster_chewing",
    "monster_close", "monster_open", "monster_sad", "monster_excited", "monster_greeting", "ring",
    "rope_bleak_1", "rope_bleak_2", "rope_bleak_3", "rope_bleak_4", "chain_cut", "explosion", "rope_get",
    "star_1", "star_2", "star_3", "electric", "pump_1", "pump_2", "pump_3", "pump_4", "spider_activate",
    "spider_fall", "spider_win", "wheel", "win", "gravity_off", "gravity_on", "candy_link", "bouncer",
    "spike_rotate_in", "spike_rotate_out", "buzz", "teleport", "scratch_in", "scratch_out", "ghost_puff",
    "xmas_bell", "teleport_xmas", "steam_start", "steam_start_2", "steam_end", "lantern_teleport_in",
    "lantern_teleport_out", "mouse_rustle", "mouse_tap", "mouse_idle", "pause_down", "pause_up",
    "monster_sleep01", "monster_sleep02", "monster_sleep03", "star_light01", "star_light02",
    "transporter_drop", "transporter_move", "transporter_click1", "transporter_click2",
    "transporter_click3", "transporter_click4",
]
VANTREL_SOUNDS = [
    "gun", "sucker_drop", "sucker_land", "rocket_start", "rocket_fly", "rocket_in_water", "water_splash",
    "snail_in", "snail_out", "hand_catch", "hand_drop", "hand_rotate", "hand_clap", "ants_take_candy",
    "ants_drop_candy", "bamboo_chutes",
]
VOICE_SOUNDS = (
    ["voice_fail_01", "voice_fail_02", "voice_star_00a", "voice_star_00b", "voice_star_01a",
     "voice_star_01b", "voice_star_02a", "voice_star_02b", "voice_star_02c"]
    + [f"voice_star_03{c}" for c in "abcdef"]
    + ["voice_start_01", "voice_start_02", "voice_start_03"]
)
SKIN_SOUNDS = [skin_sound(s, e) for s in SKINS for e in SKIN_EVENTS]
CHARACTER_SOUNDS = ["synchro_idle", "wings_bomb"]
SOUNDS = GENERAL_SOUNDS + VANTREL_SOUNDS + SKIN_SOUNDS + CHARACTER_SOUNDS + VOICE_SOUNDS

MUSIC = ["menu_music", "game_music", "game_music2", "game_music3", "game_music4", "game_music_remake",
         "menu_music_xmas", "game_music_xmas", "menu_music_halloween", "menu_music_vtl", "game_music_vtl"]

# Files the font configuration names, copied from Debian's free font packages.
FONT_FILES = {
    "DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "DroidSansFallbackFull.ttf": "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
}

LANGUAGES = ["en", "ru", "de", "fr", "es", "it", "nl", "pt_br", "ko", "ja", "zh", "zh_tw"]

assert len(IMAGE_MIN_QUADS) == 180, len(IMAGE_MIN_QUADS)
assert len(BACKGROUNDS) == 34
assert len(SOUNDS) == 202 and len(set(SOUNDS)) == 202
assert len(MUSIC) == 11
