#pragma once
// Test servers for the event transport (tests only, never in the product).
//  - ServidorRoteiro: a cpp-httplib server on a free loopback port that records every request and
//    answers from a script, so every outcome and HTTP status can be provoked; over HTTPS when given a
//    certificate and its key (PEM files).
//  - ServidorBruto: a plain socket that takes one request byte for byte and answers fixed bytes (or
//    drops the connection), to see exactly what travels on the wire; then it listens no more.
//  - ServidorRepetido: a program that is not the server, giving every connection the same bytes.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class Server; }

class ServidorRoteiro {
public:
    struct Pedido {
        std::string metodo;
        std::string caminho;
        std::multimap<std::string, std::string> cabecalhos;   // as received (names as sent)
        QByteArray corpo;                                    // after the server undid the compression
        QString cabecalho(const std::string& nome) const;    // first value, "" when missing (any case)
        bool temCabecalho(const std::string& nome) const;
        QJsonObject json() const;                            // the body as a JSON object ({} when not one)
    };
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        std::string tipo = "application/json";
        std::vector<std::pair<std::string, std::string>> cabecalhos;
        bool segura = false;   // hold the answer until libera() (time-outs)
    };
    static Resposta sucesso(const QJsonObject& params);
    static Resposta falha(const QString& erro);
    static Resposta http(int status, const QString& texto = {});   // text/plain; charset=utf-8

    ServidorRoteiro();
    ServidorRoteiro(const QString& certificado, const QString& chave);   // HTTPS
    ~ServidorRoteiro();
    int porta() const { return m_porta; }

    // Each request takes the next scripted answer; the last one repeats. Without a script: {"ok":true,"params":{}}.
    void roteiro(std::vector<Resposta> respostas);
    void responde(Resposta r) { roteiro({std::move(r)}); }
    void libera();   // lets held answers go

    std::vector<Pedido> pedidos() const;
    Pedido ultimo() const;   // the last request (empty when none)

private:
    std::unique_ptr<httplib::Server> m_servidor;
    std::thread m_thread;
    int m_porta = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_liberado = false;
    std::deque<Resposta> m_roteiro;
    std::vector<Pedido> m_pedidos;
};

class ServidorBruto {
public:
    // Answers `resposta` byte for byte after reading one whole request; an empty answer drops the
    // connection without a word. Only one connection: the port is closed once it came.
    explicit ServidorBruto(QByteArray resposta);
    ~ServidorBruto();
    int porta() const { return m_porta; }
    // Waits for the exchange to end, then gives the request as it came.
    QByteArray cabecalhos();   // request line and headers, up to the blank line
    QByteArray corpo();        // the body bytes as they travelled

private:
    void espera();
    int m_socket = -1;
    int m_porta = 0;
    QByteArray m_resposta;
    QByteArray m_cabecalhos, m_corpo;
    std::thread m_thread;
};

// A program that is not the server: every connection gets the same bytes once the request's head has
// come (an empty text hangs up without a word), for as many connections as come.
class ServidorRepetido {
public:
    explicit ServidorRepetido(QByteArray resposta);
    ~ServidorRepetido();
    int porta() const { return m_porta; }
    int conexoes() const { return m_conexoes; }   // taken so far

private:
    int m_socket = -1;
    int m_porta = 0;
    QByteArray m_resposta;
    std::atomic<bool> m_fim{false};
    std::atomic<int> m_conexoes{0};
    std::thread m_thread;
};

// gzip helpers for the wire checks.
QByteArray gzipCompacta(const QByteArray& dados);
QByteArray gzipDescompacta(const QByteArray& dados);   // empty when the data is not gzip
