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
# Ten solid colours, one around each tenth of the length (the colour of position k x 0.1 is colour k;
# changes fall half-way between), 16:9 so that a square thumbnail letterboxes it. A keyframe starts
# each colour and there is none in between: a picture decoded from the keyframe before a position
# and the exact frame there show the same colour, and one of another pass shows another.
set(QUORIN_TENTH_COLOURS red lime blue yellow cyan magenta white orange purple deepskyblue)
set(_graph "")
set(_segments "")
set(_k 0)
foreach(_colour IN LISTS QUORIN_TENTH_COLOURS)
  set(_seconds 1)
  if(_k EQUAL 0)
    set(_seconds 0.5)
  elseif(_k EQUAL 9)
    set(_seconds 1.5)
  endif()
  string(APPEND _graph "color=c=${_colour}:s=320x180:r=25:d=${_seconds}[c${_k}];")
  string(APPEND _segments "[c${_k}]")
  math(EXPR _k "${_k} + 1")
endforeach()
string(APPEND _graph "${_segments}concat=n=10:v=1:a=0[v]")
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tenths.mp4
  COMMAND ${_ff} -filter_complex "${_graph}"
                 -map [v] -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 1000 -keyint_min 1000 -sc_threshold 0
                 -force_key_frames 0,0.5,1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5
                 -movflags +faststart ${QUORIN_FIXTURE_DIR}/tenths.mp4
  VERBATIM)
add_custom_target(quorin_fixtures ALL DEPENDS
  ${QUORIN_FIXTURE_DIR}/video.mp4 ${QUORIN_FIXTURE_DIR}/audio.m4a
  ${QUORIN_FIXTURE_DIR}/empty.mp4 ${QUORIN_FIXTURE_DIR}/truncated.mp4
  ${QUORIN_FIXTURE_DIR}/tenths.mp4)
