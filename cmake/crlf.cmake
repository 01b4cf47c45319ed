# Copies the text file FROM to TO with every line ending in CR LF, whatever
# line ends FROM has. Run with: cmake -DFROM=... -DTO=... -P crlf.cmake
file(READ "${FROM}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TO}" "${text}")
