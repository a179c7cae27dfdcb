# Writes the files of INPUTS (a list), joined with newlines, as a C string of hex bytes into
# OUTPUT (no raw-string delimiter can clash with the text).
set(all "")
foreach(f IN LISTS INPUTS)
  file(READ ${f} text HEX)
  string(APPEND all "${text}0a")
endforeach()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${all}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "extern \"C\" const unsigned char velmora_builtin_strings[] = {\n${bytes}0x00};\n")
