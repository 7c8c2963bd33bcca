#include "Ligacoes.h"

#include "DataModu.h"
#include "platform/widgets/EstiloSenha.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace Ligacoes {

namespace {

QString g_estilo;

void indisponivel(QWidget* dono)
{
    TDM::MyMessage(QStringLiteral("Esta opção ainda não está disponível nesta versão do programa."),
                   QStringLiteral("OK"), TipoDialogo::Informacao, dono);
}

// A light, calm palette over Fusion; every named style uses it until its own palette exists.
QPalette paletaClara()
{
    QPalette p;
    const QColor janela(0xF3, 0xF5, 0xF8);
    const QColor texto(0x1E, 0x2A, 0x36);
    const QColor destaque(0x1F, 0x5F, 0xA8);
    p.setColor(QPalette::Window, janela);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF3, 0xEE));
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, QColor(0xF7, 0xF9, 0xFB));
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::Highlight, destaque);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFD, 0xE8));
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x96, 0xA3));
    p.setColor(QPalette::Link, destaque);
    for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, papel, QColor(0xA3, 0xAB, 0xB4));
    return p;
}

} // namespace

bool AbreConfiguracaoConexao(QWidget* dono)
{
    Q_UNUSED(dono);
    return false;
}

void AbreConfiguracaoSistema(QWidget* dono) { indisponivel(dono); }
void AbreBackup(QWidget* dono) { indisponivel(dono); }
void AbreRestore(QWidget* dono) { indisponivel(dono); }
void AbreAtualizacao(QWidget* dono) { indisponivel(dono); }
void AbreSobre(QWidget* dono) { indisponivel(dono); }

bool HaAtualizacaoDisponivel(QWidget* dono)
{
    Q_UNUSED(dono);
    return false;
}

QStringList NomesEstilos()
{
    return {QStringLiteral("Auric"), QStringLiteral("Cyan Night"), QStringLiteral("Iceberg Classico"),
            QStringLiteral("Luna"), QStringLiteral("Silver"), QStringLiteral("Slate Classico"),
            QStringLiteral("TabletDark"), QStringLiteral("Sistema")};
}

bool AplicaEstilo(const QString& nome)
{
    if (!NomesEstilos().contains(nome))
        return false;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyle(new EstiloSenha(QStringLiteral("Fusion")));   // passwords show "#"
        app->setPalette(paletaClara());
    }
    g_estilo = nome;
    return true;
}

QString EstiloAtual()
{
    return g_estilo;
}

} // namespace Ligacoes
