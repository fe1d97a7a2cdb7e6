# SPDX-License-Identifier: GPL-3.0-or-later
# Run as `cmake -DWORD_LIST=... -DOUTPUT=... -P PassphraseWords.cmake`: turns
# the diceware word list ("11111<TAB>abacus" a line) into a C++ source with
# one constexpr array of the words, in the list's order.
file(STRINGS "${WORD_LIST}" lines)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  math(EXPR number "${count} + 1")
  if(NOT line MATCHES "^[1-6][1-6][1-6][1-6][1-6]\t([a-z-]+)$")
    message(FATAL_ERROR "${WORD_LIST}: line ${number} is not a dice number, a tab and a lower-case word: '${line}'")
  endif()
  string(APPEND body "    \"${CMAKE_MATCH_1}\",\n")
  math(EXPR count "${count} + 1")
endforeach()
if(NOT count EQUAL 7776)
  message(FATAL_ERROR "${WORD_LIST} has ${count} words, not the 7776 of five dice")
endif()
file(WRITE "${OUTPUT}"
     "// Generated from ${WORD_LIST} at build time; do not edit.\n"
     "#include <iterator>\n\n#include \"store/PasswordGenerator.h\"\n\n"
     "namespace kestrelle {\n\nnamespace {\n\nconstexpr std::string_view kWords[] = {\n${body}};\n"
     "static_assert(std::size(kWords) == kPassphraseWordCount);\n\n}  // namespace\n\n"
     "std::span<const std::string_view, kPassphraseWordCount> PassphraseWords() { return kWords; }\n\n"
     "}  // namespace kestrelle\n")
