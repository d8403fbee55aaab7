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
# The same ten colours with a tone, as films come in other containers: H.264 with B-frames (as
# most encoders write it) in Matroska and MPEG-TS, VP8 in WebM, MPEG-4 part 2 with B-frames in AVI
# and Theora in Ogg, a keyframe at each colour's start and none in between.
set(QUORIN_TENTH_CONTAINERS "")
set(_tone10 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=10)
set(_tenth_keys -g 1000 -force_key_frames 0,0.5,1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5)
set(_h264_bframes -c:v libx264 -preset ultrafast -x264-params bframes=3:b-adapt=0 -pix_fmt yuv420p
                  -keyint_min 1000 -sc_threshold 0)
set(_tenths_mkv ${_h264_bframes} -c:a aac -b:a 48k)
set(_tenths_ts ${_h264_bframes} -c:a aac -b:a 48k)
set(_tenths_webm -c:v libvpx -deadline realtime -cpu-used 8 -b:v 300k -c:a libopus -b:a 32k)
set(_tenths_avi -c:v mpeg4 -q:v 4 -bf 2 -c:a libmp3lame -b:a 64k)
set(_tenths_ogv -c:v libtheora -q:v 6 -c:a libvorbis -q:a 2)
foreach(_container mkv ts webm avi ogv)
  add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tenths.${_container}
    COMMAND ${_ff} -filter_complex "${_graph}" ${_tone10} -map [v] -map 0:a
                   ${_tenths_${_container}} ${_tenth_keys} ${QUORIN_FIXTURE_DIR}/tenths.${_container}
    VERBATIM)
  list(APPEND QUORIN_TENTH_CONTAINERS ${QUORIN_FIXTURE_DIR}/tenths.${_container})
endforeach()
# The ten colours a second each (colour k from k s), a keyframe every 5 pictures (0.2 s), so that a
# colour's first second is a keyframe's time: in MP4 without and with AAC sound, and each remuxed
# into Matroska with -c copy (ffmpeg shifts the Matroska one with sound by the sound's priming).
set(_seconds_graph "")
set(_seconds_segments "")
set(_k 0)
foreach(_colour IN LISTS QUORIN_TENTH_COLOURS)
  string(APPEND _seconds_graph "color=c=${_colour}:s=320x180:r=25:d=1[c${_k}];")
  string(APPEND _seconds_segments "[c${_k}]")
  math(EXPR _k "${_k} + 1")
endforeach()
string(APPEND _seconds_graph "${_seconds_segments}concat=n=10:v=1:a=0[v]")
set(_seconds_video -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 5 -keyint_min 5 -sc_threshold 0)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/seconds.mp4
  COMMAND ${_ff} -filter_complex "${_seconds_graph}" -map [v] ${_seconds_video}
                 -movflags +faststart ${QUORIN_FIXTURE_DIR}/seconds.mp4
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/seconds-sound.mp4
  COMMAND ${_ff} -filter_complex "${_seconds_graph}" ${_tone10} -map [v] -map 0:a ${_seconds_video}
                 -c:a aac -b:a 48k -movflags +faststart ${QUORIN_FIXTURE_DIR}/seconds-sound.mp4
  VERBATIM)
foreach(_name seconds seconds-sound)
  add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/${_name}.mkv
    COMMAND ${_ff} -i ${QUORIN_FIXTURE_DIR}/${_name}.mp4 -c copy ${QUORIN_FIXTURE_DIR}/${_name}.mkv
    DEPENDS ${QUORIN_FIXTURE_DIR}/${_name}.mp4
    VERBATIM)
  list(APPEND QUORIN_TENTH_CONTAINERS ${QUORIN_FIXTURE_DIR}/${_name}.mp4 ${QUORIN_FIXTURE_DIR}/${_name}.mkv)
endforeach()
# Films as people keep them, beside those: an MPEG-TS recording of 100 s with AC3 sound and 10 s
# between keyframes (the ten colours at ten times their length, a keyframe at each colour's start),
# the same with MP2 sound as a recorder names it (.mpg), a film black for its first 7 s (then blue,
# yellow, cyan, 2 s between keyframes), and a still picture at one picture a second.
set(_graph100 "")
set(_k 0)
foreach(_colour IN LISTS QUORIN_TENTH_COLOURS)
  set(_seconds 10)
  if(_k EQUAL 0)
    set(_seconds 5)
  elseif(_k EQUAL 9)
    set(_seconds 15)
  endif()
  string(APPEND _graph100 "color=c=${_colour}:s=320x180:r=25:d=${_seconds}[c${_k}];")
  math(EXPR _k "${_k} + 1")
endforeach()
string(APPEND _graph100 "${_segments}concat=n=10:v=1:a=0[v]")
set(_recording_keys -c:v libx264 -preset ultrafast -x264-params bframes=3:b-adapt=0 -pix_fmt yuv420p -g 1000
                    -keyint_min 1000 -sc_threshold 0 -force_key_frames 0,5,15,25,35,45,55,65,75,85)
set(_tone100 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=100)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/recording-ac3.ts
  COMMAND ${_ff} -filter_complex "${_graph100}" ${_tone100} -map [v] -map 0:a ${_recording_keys} -c:a ac3 -b:a 96k
                 -f mpegts ${QUORIN_FIXTURE_DIR}/recording-ac3.ts
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/recording-mp2.mpg
  COMMAND ${_ff} -filter_complex "${_graph100}" ${_tone100} -map [v] -map 0:a ${_recording_keys} -c:a mp2 -b:a 96k
                 -f mpegts ${QUORIN_FIXTURE_DIR}/recording-mp2.mpg
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/black-opening.mp4
  COMMAND ${_ff} -filter_complex "color=c=black:s=320x180:r=25:d=7[a];color=c=blue:s=320x180:r=25:d=4[b];color=c=yellow:s=320x180:r=25:d=4[c];color=c=cyan:s=320x180:r=25:d=5[d];[a][b][c][d]concat=n=4:v=1:a=0[v]"
                 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -map [v] -map 0:a
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -b:a 48k
                 -movflags +faststart ${QUORIN_FIXTURE_DIR}/black-opening.mp4
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/still-picture.mp4
  COMMAND ${_ff} -f lavfi -i color=c=navy:s=320x180:r=1:d=30 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=30
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 48k -shortest -movflags +faststart
                 ${QUORIN_FIXTURE_DIR}/still-picture.mp4
  VERBATIM)
list(APPEND QUORIN_TENTH_CONTAINERS ${QUORIN_FIXTURE_DIR}/recording-ac3.ts ${QUORIN_FIXTURE_DIR}/recording-mp2.mpg
  ${QUORIN_FIXTURE_DIR}/black-opening.mp4 ${QUORIN_FIXTURE_DIR}/still-picture.mp4)

# Fifty seconds in 5,000 chapters of 10 ms, the first with a name of 300 characters: what a hostile
# or broken file may bring.
set(_many_chapters ";FFMETADATA1\n")
string(REPEAT "Long " 60 _long_name)
foreach(_k RANGE 0 4999)
  math(EXPR _start "${_k} * 10")
  math(EXPR _end "${_start} + 10")
  if(_k EQUAL 0)
    set(_name "${_long_name}")
  else()
    set(_name "Part ${_k}")
  endif()
  string(APPEND _many_chapters "[CHAPTER]\nTIMEBASE=1/1000\nSTART=${_start}\nEND=${_end}\ntitle=${_name}\n")
endforeach()
file(WRITE ${QUORIN_FIXTURE_DIR}/many-chapters.txt.in "${_many_chapters}")
configure_file(${QUORIN_FIXTURE_DIR}/many-chapters.txt.in ${QUORIN_FIXTURE_DIR}/many-chapters.txt COPYONLY)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/many-chapters.mkv
  COMMAND ${_ff} -f lavfi -i color=c=teal:s=320x180:r=25:d=50 -i ${QUORIN_FIXTURE_DIR}/many-chapters.txt
                 -map 0:v -map_chapters 1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25
                 ${QUORIN_FIXTURE_DIR}/many-chapters.mkv
  DEPENDS ${QUORIN_FIXTURE_DIR}/many-chapters.txt
  VERBATIM)
list(APPEND QUORIN_TENTH_CONTAINERS ${QUORIN_FIXTURE_DIR}/many-chapters.mkv)

# A film as people keep it, two minutes long: H.264 with B-frames and a keyframe every 2 s, AAC
# sound, four named chapters and a subtitle track in Matroska; the same with a second sound track.
# Its pictures carry their time: the ten colours, colour k around k x 12 s (changes half-way
# between, on keyframes), so that the keyframe at or before each tenth shows that tenth's colour.
set(_film_graph "")
set(_film_segments "")
set(_k 0)
foreach(_colour IN LISTS QUORIN_TENTH_COLOURS)
  set(_seconds 12)
  if(_k EQUAL 0)
    set(_seconds 6)
  elseif(_k EQUAL 9)
    set(_seconds 18)
  endif()
  string(APPEND _film_graph "color=c=${_colour}:s=320x180:r=25:d=${_seconds}[c${_k}];")
  string(APPEND _film_segments "[c${_k}]")
  math(EXPR _k "${_k} + 1")
endforeach()
string(APPEND _film_graph "${_film_segments}concat=n=10:v=1:a=0[v]")
file(WRITE ${QUORIN_FIXTURE_DIR}/film-chapters.txt.in ";FFMETADATA1
title=A Film
[CHAPTER]
TIMEBASE=1/1000
START=0
END=30000
title=Opening
[CHAPTER]
TIMEBASE=1/1000
START=30000
END=60000
title=The Road
[CHAPTER]
TIMEBASE=1/1000
START=60000
END=90000
title=Storm
[CHAPTER]
TIMEBASE=1/1000
START=90000
END=120000
title=Home Again
")
configure_file(${QUORIN_FIXTURE_DIR}/film-chapters.txt.in ${QUORIN_FIXTURE_DIR}/film-chapters.txt COPYONLY)
file(WRITE ${QUORIN_FIXTURE_DIR}/film.srt.in "1\n00:00:01,000 --> 00:00:04,000\nHello\n\n2\n00:01:00,000 --> 00:01:03,000\nHalf-way\n")
configure_file(${QUORIN_FIXTURE_DIR}/film.srt.in ${QUORIN_FIXTURE_DIR}/film-subtitles.srt COPYONLY)
# (The graph goes into each command itself: a list would split it at its semicolons.)
set(_film_inputs -f lavfi -i sine=frequency=440:sample_rate=48000:duration=120
                 -f lavfi -i sine=frequency=660:sample_rate=48000:duration=120
                 -i ${QUORIN_FIXTURE_DIR}/film-chapters.txt -i ${QUORIN_FIXTURE_DIR}/film-subtitles.srt)
set(_film_codecs -c:v libx264 -preset ultrafast -x264-params bframes=3:b-adapt=0 -pix_fmt yuv420p
                 -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -b:a 48k -c:s srt -map_metadata 2 -map_chapters 2)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/film.mkv
  COMMAND ${_ff} -filter_complex "${_film_graph}" ${_film_inputs} -map [v] -map 0:a -map 3:s ${_film_codecs} ${QUORIN_FIXTURE_DIR}/film.mkv
  DEPENDS ${QUORIN_FIXTURE_DIR}/film-chapters.txt ${QUORIN_FIXTURE_DIR}/film-subtitles.srt
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/film-two-sounds.mkv
  COMMAND ${_ff} -filter_complex "${_film_graph}" ${_film_inputs} -map [v] -map 0:a -map 1:a -map 3:s ${_film_codecs}
                 -metadata:s:a:0 language=eng -metadata:s:a:1 language=fra ${QUORIN_FIXTURE_DIR}/film-two-sounds.mkv
  DEPENDS ${QUORIN_FIXTURE_DIR}/film-chapters.txt ${QUORIN_FIXTURE_DIR}/film-subtitles.srt
  VERBATIM)
list(APPEND QUORIN_TENTH_CONTAINERS ${QUORIN_FIXTURE_DIR}/film.mkv ${QUORIN_FIXTURE_DIR}/film-two-sounds.mkv)

# Subtitles in the user's usual form: a line a second, on screen for the whole clip (a track chosen
# while playing shows from its next line on).
set(_srt "")
foreach(_second RANGE 0 29)
  math(EXPR _number "${_second} + 1")
  set(_from "0${_second}")
  set(_to "0${_number}")
  string(REGEX REPLACE "^0([0-9][0-9])$" "\\1" _from "${_from}")
  string(REGEX REPLACE "^0([0-9][0-9])$" "\\1" _to "${_to}")
  string(APPEND _srt "${_number}\n00:00:${_from},000 --> 00:00:${_to},000\nWWWWWWWW\n\n")
endforeach()
file(WRITE ${QUORIN_FIXTURE_DIR}/subtitles.srt.in "${_srt}")
configure_file(${QUORIN_FIXTURE_DIR}/subtitles.srt.in ${QUORIN_FIXTURE_DIR}/subtitles.srt COPYONLY)
# Eight seconds of navy blue with two audio tracks of different tones (English and French) and one
# subtitle stream (German).
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tracks.mkv
  COMMAND ${_ff} -f lavfi -i color=c=navy:s=320x240:r=25:d=8
                 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=8
                 -f lavfi -i sine=frequency=880:sample_rate=48000:duration=8
                 -i ${QUORIN_FIXTURE_DIR}/subtitles.srt
                 -map 0:v -map 1:a -map 2:a -map 3:s
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 48k -c:s srt
                 -metadata:s:a:0 language=eng -metadata:s:a:1 language=fra -metadata:s:s:0 language=deu
                 -shortest ${QUORIN_FIXTURE_DIR}/tracks.mkv
  DEPENDS ${QUORIN_FIXTURE_DIR}/subtitles.srt
  VERBATIM)
# Navy blue with a subtitle file of the same name beside it, as films are often kept.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/subtitled.mp4 ${QUORIN_FIXTURE_DIR}/subtitled.srt
  COMMAND ${_ff} -f lavfi -i color=c=navy:s=320x240:r=25:d=8
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -movflags +faststart ${QUORIN_FIXTURE_DIR}/subtitled.mp4
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORIN_FIXTURE_DIR}/subtitles.srt ${QUORIN_FIXTURE_DIR}/subtitled.srt
  DEPENDS ${QUORIN_FIXTURE_DIR}/subtitles.srt
  VERBATIM)
# Navy blue with two MP4 text subtitle tracks, English and French; the French one is the track the
# file marks as enabled (shown from the start), the English one is not.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/marked-subtitles.mp4
  COMMAND ${_ff} -f lavfi -i color=c=navy:s=320x240:r=25:d=8 -i ${QUORIN_FIXTURE_DIR}/subtitles.srt
                 -i ${QUORIN_FIXTURE_DIR}/subtitles.srt -map 0 -map 1 -map 2
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:s mov_text
                 -metadata:s:s:0 language=eng -metadata:s:s:1 language=fra
                 -disposition:s:0 0 -disposition:s:1 default -movflags +faststart
                 ${QUORIN_FIXTURE_DIR}/marked-subtitles.mp4
  DEPENDS ${QUORIN_FIXTURE_DIR}/subtitles.srt
  VERBATIM)
# Navy blue with Cyrillic subtitles beside it, the whole clip long: in Windows-1251, as older
# subtitles come, and the same text in UTF-8, whose picture the other is compared with.
file(WRITE ${QUORIN_FIXTURE_DIR}/cyrillic.srt.in "1\n00:00:00,000 --> 00:00:30,000\nПривет, мир! Съешь же ещё\n")
configure_file(${QUORIN_FIXTURE_DIR}/cyrillic.srt.in ${QUORIN_FIXTURE_DIR}/cyrillic-utf8.srt COPYONLY)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/cyrillic-utf8.mp4 ${QUORIN_FIXTURE_DIR}/cyrillic-1251.mp4
                          ${QUORIN_FIXTURE_DIR}/cyrillic-1251.srt
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORIN_FIXTURE_DIR}/subtitled.mp4 ${QUORIN_FIXTURE_DIR}/cyrillic-utf8.mp4
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORIN_FIXTURE_DIR}/subtitled.mp4 ${QUORIN_FIXTURE_DIR}/cyrillic-1251.mp4
  COMMAND sh -c "iconv -f UTF-8 -t WINDOWS-1251 \"$0\" > \"$1\"" ${QUORIN_FIXTURE_DIR}/cyrillic-utf8.srt ${QUORIN_FIXTURE_DIR}/cyrillic-1251.srt
  DEPENDS ${QUORIN_FIXTURE_DIR}/subtitled.mp4 ${QUORIN_FIXTURE_DIR}/cyrillic-utf8.srt
  VERBATIM)
# Audio files as music collections hold them, for the tag reader: tags in several formats, an
# embedded cover of a colour and size of its own for each (PNG in ID3v2, JPEG in MP4, a front
# cover after a back cover in FLAC, a picture block in an Ogg comment), and no tags at all.
set(_tone -f lavfi -i sine=frequency=440:sample_rate=48000:duration=6)
set(QUORIN_TAG_FIXTURES "")
foreach(_picture orange:64x64:png red:32x32:png lime:24x24:png blue:40x30:jpg purple:32x32:jpg)
  string(REPLACE ":" ";" _picture "${_picture}")
  list(GET _picture 0 _colour)
  list(GET _picture 1 _size)
  list(GET _picture 2 _type)
  add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tags-${_colour}.${_type}
    COMMAND ${_ff} -f lavfi -i color=c=${_colour}:s=${_size} -frames:v 1 ${QUORIN_FIXTURE_DIR}/tags-${_colour}.${_type}
    VERBATIM)
endforeach()
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tags-cover.mp3
  COMMAND ${_ff} ${_tone} -i ${QUORIN_FIXTURE_DIR}/tags-orange.png -map 0 -map 1
                 -c:a libmp3lame -b:a 64k -c:v png -disposition:v attached_pic -id3v2_version 3
                 -metadata "title=Café at Dawn" -metadata "artist=The Mornings" -metadata "album=First Light"
                 ${QUORIN_FIXTURE_DIR}/tags-cover.mp3
  DEPENDS ${QUORIN_FIXTURE_DIR}/tags-orange.png
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tags-plain.flac
  COMMAND ${_ff} ${_tone} -c:a flac
                 -metadata "title=Plain Song" -metadata "artist=Nobody Known" -metadata "album=Ünicode Street"
                 ${QUORIN_FIXTURE_DIR}/tags-plain.flac
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tags-covers.flac
  COMMAND ${_ff} ${_tone} -i ${QUORIN_FIXTURE_DIR}/tags-red.png -i ${QUORIN_FIXTURE_DIR}/tags-orange.png
                 -map 0 -map 1 -map 2 -c:a flac -c:v png -disposition:v attached_pic
                 -metadata:s:v:0 "comment=Cover (back)" -metadata:s:v:1 "comment=Cover (front)"
                 -metadata "title=Two Sides" ${QUORIN_FIXTURE_DIR}/tags-covers.flac
  DEPENDS ${QUORIN_FIXTURE_DIR}/tags-red.png ${QUORIN_FIXTURE_DIR}/tags-orange.png
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tags-cover.m4a
  COMMAND ${_ff} ${_tone} -i ${QUORIN_FIXTURE_DIR}/tags-blue.jpg -map 0 -map 1
                 -c:a aac -b:a 64k -c:v copy -disposition:v attached_pic
                 -metadata "title=Blue Hour" -metadata "artist=Evening Set" -metadata "album=Late"
                 ${QUORIN_FIXTURE_DIR}/tags-cover.m4a
  DEPENDS ${QUORIN_FIXTURE_DIR}/tags-blue.jpg
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tags-cover.opus
  COMMAND sh -c "\"$0\" -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -c:a libopus -b:a 32k -metadata 'title=Green Room' -metadata 'artist=Ogg Quartet' -metadata 'album=Xiph Sessions' -metadata \"METADATA_BLOCK_PICTURE=$(sh \"$1\" \"$2\" 24 24)\" \"$3\""
          ${FFMPEG_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/flac-picture-block.sh
          ${QUORIN_FIXTURE_DIR}/tags-lime.png ${QUORIN_FIXTURE_DIR}/tags-cover.opus
  DEPENDS ${QUORIN_FIXTURE_DIR}/tags-lime.png ${PROJECT_SOURCE_DIR}/cmake/flac-picture-block.sh
  VERBATIM)
# No tags and no encoder note: what a ripper without a database leaves.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/tags-none.mp3
  COMMAND ${_ff} ${_tone} -map_metadata -1 -fflags +bitexact -flags:a +bitexact -c:a libmp3lame -b:a 64k
                 ${QUORIN_FIXTURE_DIR}/tags-none.mp3
  VERBATIM)
foreach(_name tags-cover.mp3 tags-plain.flac tags-covers.flac tags-cover.m4a tags-cover.opus tags-none.mp3
              tags-purple.jpg)
  list(APPEND QUORIN_TAG_FIXTURES ${QUORIN_FIXTURE_DIR}/${_name})
endforeach()

# Nine seconds in three named chapters (0, 3 and 6 s), each a solid colour: red, lime, blue.
file(WRITE ${QUORIN_FIXTURE_DIR}/chapters.txt.in ";FFMETADATA1
title=Three Parts
[CHAPTER]
TIMEBASE=1/1000
START=0
END=3000
title=Intro
[CHAPTER]
TIMEBASE=1/1000
START=3000
END=6000
title=Middle
[CHAPTER]
TIMEBASE=1/1000
START=6000
END=9000
title=End
")
configure_file(${QUORIN_FIXTURE_DIR}/chapters.txt.in ${QUORIN_FIXTURE_DIR}/chapters.txt COPYONLY)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/chapters.mkv
  COMMAND ${_ff} -filter_complex "color=c=red:s=320x180:r=25:d=3[a];color=c=lime:s=320x180:r=25:d=3[b];color=c=blue:s=320x180:r=25:d=3[c];[a][b][c]concat=n=3:v=1:a=0[v]"
                 -i ${QUORIN_FIXTURE_DIR}/chapters.txt -map [v] -map_metadata 0 -map_chapters 0
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 ${QUORIN_FIXTURE_DIR}/chapters.mkv
  DEPENDS ${QUORIN_FIXTURE_DIR}/chapters.txt
  VERBATIM)
# The test pattern stored with wide pixels (4:3: shown 427 x 240), and stored upright but to be
# shown turned a quarter clockwise (shown 240 x 320).
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/anamorphic.mp4
  COMMAND ${_ff} -f lavfi -i testsrc=size=320x240:rate=25:duration=6 -vf setsar=4/3
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p ${QUORIN_FIXTURE_DIR}/anamorphic.mp4
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/turned.mp4
  COMMAND ${_ff} -i ${QUORIN_FIXTURE_DIR}/video.mp4 -c copy -metadata:s:v:0 rotate=90 ${QUORIN_FIXTURE_DIR}/turned.mp4
  DEPENDS ${QUORIN_FIXTURE_DIR}/video.mp4
  VERBATIM)
# Four seconds at 25 pictures a second, each picture's number in its colour (three bits a
# channel: red the ones, green the eights, blue the sixty-fours), stored without loss so that the
# colour reads back exactly: which picture a snapshot holds. In MP4, and remuxed into Matroska.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/numbered.mp4
  COMMAND ${_ff} -f lavfi
                 -i "nullsrc=s=320x180:r=25:d=4,geq=r='32*mod(N,8)+16':g='32*mod(floor(N/8),8)+16':b='32*mod(floor(N/64),8)+16'"
                 -c:v libx264 -preset ultrafast -qp 0 -pix_fmt yuv444p -g 50 ${QUORIN_FIXTURE_DIR}/numbered.mp4
  VERBATIM)
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/numbered.mkv
  COMMAND ${_ff} -i ${QUORIN_FIXTURE_DIR}/numbered.mp4 -c copy ${QUORIN_FIXTURE_DIR}/numbered.mkv
  DEPENDS ${QUORIN_FIXTURE_DIR}/numbered.mp4
  VERBATIM)
# MPEG-4 in AVI whose header says its pixels are 8193 times wider than high: the engine's picture
# for the window is then 0 lines high, and its colour converter spins on it without end, so that
# the engine's stop never returns. The aspect field of the header's vprp chunk is written over.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/endless-stop.avi
  COMMAND ${_ff} -f lavfi -i testsrc=size=160x120:rate=25:duration=10 -c:v mpeg4 -vtag FMP4
                 ${QUORIN_FIXTURE_DIR}/endless-stop.avi
  COMMAND sh -c "off=$(grep -obUa vprp \"$0\" | head -n 1 | cut -d: -f1) && [ -n \"$off\" ] && printf '\\001\\000\\254\\052' | dd of=\"$0\" bs=1 seek=$((off + 28)) conv=notrunc status=none"
          ${QUORIN_FIXTURE_DIR}/endless-stop.avi
  VERBATIM)
add_custom_target(quorin_fixtures ALL DEPENDS
  ${QUORIN_FIXTURE_DIR}/numbered.mp4 ${QUORIN_FIXTURE_DIR}/numbered.mkv
  ${QUORIN_FIXTURE_DIR}/tracks.mkv ${QUORIN_FIXTURE_DIR}/subtitled.mp4
  ${QUORIN_FIXTURE_DIR}/cyrillic-utf8.mp4 ${QUORIN_FIXTURE_DIR}/cyrillic-1251.mp4
  ${QUORIN_FIXTURE_DIR}/video.mp4 ${QUORIN_FIXTURE_DIR}/audio.m4a
  ${QUORIN_FIXTURE_DIR}/empty.mp4 ${QUORIN_FIXTURE_DIR}/truncated.mp4
  ${QUORIN_FIXTURE_DIR}/tenths.mp4 ${QUORIN_FIXTURE_DIR}/chapters.mkv
  ${QUORIN_FIXTURE_DIR}/anamorphic.mp4 ${QUORIN_FIXTURE_DIR}/turned.mp4 ${QUORIN_TAG_FIXTURES}
  ${QUORIN_FIXTURE_DIR}/endless-stop.avi ${QUORIN_FIXTURE_DIR}/marked-subtitles.mp4
  ${QUORIN_TENTH_CONTAINERS})

# Thirty seconds of the same pattern and tone: long enough for jumps of ten seconds both ways.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/video30s.mp4
  COMMAND ${_ff} -f lavfi -i testsrc=size=320x240:rate=25:duration=30
                 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=30
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -keyint_min 25 -sc_threshold 0
                 -c:a aac -b:a 64k -shortest -movflags +faststart ${QUORIN_FIXTURE_DIR}/video30s.mp4
  VERBATIM)
# Forty seconds of noise in Matroska without chapters, 21 MB: more than the 16 MiB that the engine
# reads ahead of an http source, so that a seek in it must go back to the server.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/noise40s.mkv
  COMMAND ${_ff} -f lavfi -i testsrc=size=320x240:rate=25:duration=40
                 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=40
                 -vf noise=alls=80:allf=t -c:v libx264 -preset ultrafast -b:v 5M -maxrate 5M -bufsize 1M
                 -pix_fmt yuv420p -g 25 -c:a aac -b:a 64k ${QUORIN_FIXTURE_DIR}/noise40s.mkv
  VERBATIM)
# HEVC in MP4 as libx265 writes it, its index at the end (ffmpeg's default) and at the start.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/hevc.mp4 ${QUORIN_FIXTURE_DIR}/hevc-faststart.mp4
  COMMAND ${_ff} -f lavfi -i testsrc=size=320x240:rate=25:duration=6
                 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=6
                 -c:v libx265 -preset ultrafast -x265-params log-level=error -pix_fmt yuv420p
                 -c:a aac -b:a 64k ${QUORIN_FIXTURE_DIR}/hevc.mp4
  COMMAND ${_ff} -i ${QUORIN_FIXTURE_DIR}/hevc.mp4 -c copy -movflags +faststart ${QUORIN_FIXTURE_DIR}/hevc-faststart.mp4
  VERBATIM)
add_custom_target(quorin_fixtures_long DEPENDS ${QUORIN_FIXTURE_DIR}/hevc.mp4 ${QUORIN_FIXTURE_DIR}/video30s.mp4 ${QUORIN_FIXTURE_DIR}/noise40s.mkv)
add_dependencies(quorin_fixtures quorin_fixtures_long)

# Twenty seconds of 1080p with one key frame: each later picture of the strip decodes from the
# start, so that a run takes long enough to be caught in the middle.
add_custom_command(OUTPUT ${QUORIN_FIXTURE_DIR}/slow-strip.mp4
  COMMAND ${_ff} -f lavfi -i testsrc=size=1920x1080:rate=25:duration=20
                 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 500 -keyint_min 500 -sc_threshold 0
                 -movflags +faststart ${QUORIN_FIXTURE_DIR}/slow-strip.mp4
  VERBATIM)
add_custom_target(quorin_fixtures_slow_strip DEPENDS ${QUORIN_FIXTURE_DIR}/slow-strip.mp4)
add_dependencies(quorin_fixtures quorin_fixtures_slow_strip)
