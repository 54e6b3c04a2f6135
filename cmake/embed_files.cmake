# Writes a C++ source that holds the bytes of files, so pictures and texts
# are part of the program and nothing is read from disk at run time.
# Run as: cmake -DOUTPUT=out.cpp -DINPUTS="name=path;..." -P embed_files.cmake
set(body "")
set(table "")
set(index 0)
string(REPLACE "|" ";" INPUTS "${INPUTS}")
foreach(entry IN LISTS INPUTS)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${entry}" ${start} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kAsset${index}[${size} + 1] = {\n${bytes}0};\n")
  string(APPEND table "    {\"${name}\", kAsset${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated from the files in assets/; do not edit.
#include \"embedded_assets.h\"

#include <cstring>

namespace ravelmoor {
namespace {
${body}
struct Entry {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};
const Entry kEntries[] = {
${table}};
}  // namespace

std::span<const std::uint8_t> EmbeddedAsset(std::string_view name) {
    for (const Entry& e : kEntries) {
        if (name == e.name) return {e.bytes, e.size};
    }
    return {};
}

}  // namespace ravelmoor
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
