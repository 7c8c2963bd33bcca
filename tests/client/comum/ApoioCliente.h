#pragma once
// Small helpers the client's window tests share: field definitions, the text of a raised failure,
// the values of a table column, the dialogs recorded, and driving windows headless (typing, clicking
// grid rows, pictures for a look by eye).
#include "Captura.h"
#include "shell/GanchosTeste.h"

#include "platform/dataset/TabelaMemoria.h"
#include "platform/widgets/GradeDados.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

#include <functional>

namespace apoiocliente {

inline DefCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo c;
    c.nome = nome;
    c.tipo = tipo;
    c.tamanho = tamanho;
    return c;
}

// The text of the failure a call raises ("(nenhuma exceção)" when it raises none).
inline QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroVorrelo& e) {
        return e.mensagem();
    }
    return QStringLiteral("(nenhuma exceção)");
}

// The values of one column over the visible rows, as text.
inline QStringList coluna(const TabelaMemoria& t, const QString& nome)
{
    QStringList r;
    if (!t.aberta())
        return r;
    for (int i = 0; i < t.contaRegistros(); ++i)
        r << t.valorEm(i, nome).toString();
    return r;
}

// "tipo: texto" of every dialog recorded so far.
inline QStringList textosDialogos()
{
    QStringList r;
    for (const auto& d : GanchosTeste::registros())
        r << d.tipo + QStringLiteral(": ") + d.texto;
    return r;
}

inline QString nomeDoFoco(QWidget* janela)
{
    QWidget* f = janela->window()->focusWidget();
    return f ? f->objectName() : QString();
}

// Typing replaces what the edit holds, as a user who selects everything first.
inline void digita(QLineEdit* edit, const QString& texto)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(edit, c.toLatin1());
        } else {   // accented letters: a key event that carries the character
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
        }
    }
}

inline QPoint centroDaLinha(GradeDados* grade, int linha)
{
    return grade->visualRect(grade->model()->index(linha, 0)).center();
}

inline void clicaLinha(GradeDados* grade, int linha)
{
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, centroDaLinha(grade, linha));
}

inline void duploCliqueLinha(GradeDados* grade, int linha)
{
    const QPoint p = centroDaLinha(grade, linha);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
}

inline void apagaAdiados()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}
