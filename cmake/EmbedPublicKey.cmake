# cmake -DIN=<public key PEM> -DOUT=<source file> -P EmbedPublicKey.cmake
# Writes the definition of GuncellemeAnahtari() returning the key's text; rewrites OUT only when
# the key changed, so an unchanged key rebuilds nothing.
file(READ "${IN}" key)
string(STRIP "${key}" key)
if(NOT key MATCHES "^-----BEGIN PUBLIC KEY-----")
    message(FATAL_ERROR "${IN} is not a PEM public key")
endif()
set(text "// Generated from ${IN}: the public key update packages must be signed with.\n#include \"app/GuncellemeAnahtari.h\"\n\nQByteArray GuncellemeAnahtari()\n{\n    return QByteArrayLiteral(R\"(${key}\n)\");\n}\n")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE "${OUT}" "${text}")
