/*
 * Puts Portuguese texts on Qt's standard buttons by installing a custom QTranslator whose lookup
 * is traduz. ChangeValues first installs Qt's own pt_BR catalogue when it loads, then the
 * program's translator. Qt asks the most recently installed translator first, so the program's
 * table wins for every text it knows.
 */
#include "uTraducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

struct Par { const char* fonte; const char* texto; };

// Source texts of Qt's standard buttons and what the users read instead.
const Par kTextos[] = {
    {"&Yes", "&Sim"},
    {"&No", "&Não"},
    {"OK", "OK"},
    {"Cancel", "Cancelar"},
    {"Help", "&Ajuda"},
    {"Abort", "&Abortar"},
    {"Retry", "&Repetir"},
    {"Ignore", "&Ignorar"},
    {"Yes to &All", "Sim para &Tudo"},
    {"N&o to All", "N&ao para Tudo"},
    {"Close", "&Fechar"},
};

class TradutorDialogos : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No file is ever loaded into this translator, so it reports itself as non-empty; its texts
    // come from kTextos through traduz.
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* fonte, const char* desambiguacao, int n) const override
    {
        Q_UNUSED(desambiguacao);
        Q_UNUSED(n);
        // A null result lets Qt fall through to the next translator or to the source text.
        return TTraducao::traduz(contexto, fonte);
    }
};

}

QString TTraducao::traduz(const char* contexto, const char* fonte)
{
    // Null pointers and every context other than "QPlatformTheme" give a null string.
    if (!contexto || !fonte || qstrcmp(contexto, "QPlatformTheme") != 0)
        return {};
    // The match is exact and case-sensitive; the first entry that matches wins.
    for (const Par& p : kTextos)
        if (qstrcmp(p.fonte, fonte) == 0)
            return QString::fromUtf8(p.texto);
    return {};
}

void TTraducao::ChangeValues()
{
    // The QPointer becomes null when the application deletes its child translator, so a call made
    // under a later application object installs it again.
    static QPointer<TradutorDialogos> tradutor;
    if (tradutor || !QCoreApplication::instance())
        return;
    // Qt's own Brazilian Portuguese texts (file, print and page set-up dialogs, edit menus...), when
    // they are installed; the program's table is asked first.
    auto* qt = new QTranslator(QCoreApplication::instance());
    // Loads Qt's pt_BR qtbase catalogue from Qt's translations path. When it is not found, the
    // translator is freed and nothing is installed.
    if (qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    // It is installed last, so Qt consults it first.
    tradutor = new TradutorDialogos(QCoreApplication::instance());
    QCoreApplication::installTranslator(tradutor);
}
