# The font file of the builder's on-screen text (drawtext). It must hold CJK glyphs.
set(RW_DRAWTEXT_FONT "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
    CACHE FILEPATH "Font file of the on-screen text filter")
target_compile_definitions(reelwright_core PRIVATE RW_DRAWTEXT_FONT="${RW_DRAWTEXT_FONT}")
