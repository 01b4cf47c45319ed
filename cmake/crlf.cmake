# Copies the text file FROM to TO with every line ending in CR LF, whatever
# line ends FROM has, and @JOTLET_VERSION@ replaced by VERSION when that is
# given. Run with: cmake -DFROM=... -DTO=... [-DVERSION=...] -P crlf.cmake
file(READ "${FROM}" text)
if(DEFINED VERSION)
  string(REPLACE "@JOTLET_VERSION@" "${VERSION}" text "${text}")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TO}" "${text}")
