# Writes a C++ source that holds a file's bytes as an array:
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE -DNAME=kName -P EmbedFile.cmake
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
     "// Made by the build from ${INPUT}.\n#include <cstddef>\n#include <cstdint>\n\nnamespace tessera::app\n{\n"
     "extern const std::uint8_t ${NAME}[] = {${bytes}};\n"
     "extern const std::size_t ${NAME}Size = sizeof(${NAME});\n}\n")
