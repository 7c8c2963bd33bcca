#pragma once
// What answers at an address, for the messages that must say it: the Vorrelo server module, another
// program that speaks HTTP, a server that speaks HTTPS where plain HTTP was used, a program that sends
// a web page or anything else but HTTP, or nothing at all.
//
// One short look over plain TCP: an event sent without credentials (the server module answers it with
// 401 and its realm "Vorrelo"; no password or session ever goes out), the first bytes of the answer
// read and told apart. When the peer hangs up without a byte, a TLS handshake (nothing verified,
// nothing sent over it) tells whether it speaks HTTPS.
#include <QString>

namespace sondagem {

enum class Par {
    Vorrelo,       // the server module (401 with its realm)
    OutroHttp,     // an HTTP answer of another kind (status())
    Https,         // the peer speaks TLS (HTTPS)
    PaginaWeb,     // a web page without an HTTP answer around it
    NaoHttp,       // bytes that are no HTTP answer
    Silencio,      // no byte within the time, or the connection closed without one and no TLS either
    Inacessivel,   // no connection
};

struct Resultado {
    Par par = Par::Inacessivel;
    int status = 0;   // OutroHttp and Vorrelo: the HTTP status
};

// At most `tempoMs` for each step (connection, answer, handshake).
Resultado sonda(const QString& host, int porta, int tempoMs);

// Whether the answer shows a program that is surely not the server module (another HTTP server,
// a web page, bytes that are not HTTP). A busy or silent peer is not judged.
bool outroPrograma(const Resultado& r);

}
