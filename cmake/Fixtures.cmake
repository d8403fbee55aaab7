# Fixture media for the tests, made by ffmpeg at build time; none of it is committed.
find_program(FFMPEG_EXECUTABLE ffmpeg REQUIRED)
set(QUORIN_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures)
file(MAKE_DIRECTORY ${QUORIN_FIXTURE_DIR})
set(_ff ${FFMPEG_EXECUTABLE} -nostdin -hide_banner -loglevel error -y)

# Six seconds of 320x240 test pattern with a tone, a keyframe every second.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/video.mp4
  COMMAND ${_ff} -f lavfi -i testsrc=size=320x240:rate=25:duration=6
                 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=6
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -keyint_min 25 -sc_threshold 0
                 -c:a aac -b:a 64k -shortest -movflags +faststart ${QUORIN_FIXTURE_DIR}/video.mp4
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/audio.m4a
  COMMAND ${_ff} -f lavfi -i sine=frequency=660:sample_rate=48000:duration=5
                 -c:a aac -b:a 64k -movflags +faststart ${QUORIN_FIXTURE_DIR}/audio.m4a
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/empty.mp4
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QUORIN_FIXTURE_DIR}/empty.mp4
  COMMAND ${CMAKE_COMMAND} -E touch ${QUORIN_FIXTURE_DIR}/empty.mp4
  VERBATIM)
# The first 20 000 bytes of the video: a header that promises more than the file holds.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/truncated.mp4
  COMMAND sh -c "head -c 20000 \"$0\" > \"$1\"" ${QUORIN_FIXTURE_DIR}/video.mp4 ${QUORIN_FIXTURE_DIR}/truncated.mp4
  DEPENDS ${QUORIN_FIXTURE_DIR}/video.mp4
  VERBATIM)
add_custom_target(quorin_fixtures ALL DEPENDS
  ${QUORIN_FIXTURE_DIR}/video.mp4 ${QUORIN_FIXTURE_DIR}/audio.m4a
  ${QUORIN_FIXTURE_DIR}/empty.mp4 ${QUORIN_FIXTURE_DIR}/truncated.mp4)
