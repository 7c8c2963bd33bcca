/*
 * Provides shared builders for template windows: icons, plain buttons, a filter bar, a "no
 * records" label and column sorting. Icons come from the "modelos" Qt resource, tinted through
 * GerenciadorEstilos, and that resource is registered the first time an icon is asked for.
 * montaBarraFiltro returns a BarraFiltro of pointers to widgets parented under the bar it is
 * given, so Qt disposes of them with the bar. Sorting is a direct pass-through to GradeDados.
 */
#include "ComponentesModelo.h"

#include "shell/Estilos.h"

#include "platform/dataset/TabelaMemoria.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The static flag keeps Q_INIT_RESOURCE to a single call, made lazily by icone before its first
// lookup.
static void iniciaRecursosModelos()
{
    static bool feito = false;
    if (!feito) {
        feito = true;
        Q_INIT_RESOURCE(modelos);
    }
}

namespace ComponentesModelo {

QIcon icone(const QString& nome, const QString& cor)
{
    iniciaRecursosModelos();
    // The name becomes a resource path; for example, "filtrar" resolves to
    // ":/modelos/icones/filtrar.svg".
    return GerenciadorEstilos::Icone(QStringLiteral(":/modelos/icones/") + nome + QStringLiteral(".svg"), cor);
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& nomeIcone, const QString& texto,
                   const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // An empty icon name gives a text-only button; otherwise the icon is set at 24×24, which
    // callers may override, as BotaoFiltrar does.
    if (!nomeIcone.isEmpty()) {
        b->setIcon(icone(nomeIcone));
        b->setIconSize(QSize(24, 24));
    }
    b->setToolTip(dica);
    // Auto-default is off so that Enter in a template window does not press the first button it
    // reaches.
    b->setAutoDefault(false);
    return b;
}

BarraFiltro montaBarraFiltro(QWidget* barra)
{
    BarraFiltro r;
    // The row layout is installed on barra itself, so barra must not already have a layout.
    r.linha = new QHBoxLayout(barra);
    r.linha->setContentsMargins(4, 2, 4, 2);
    r.linha->setSpacing(4);

    r.PanelFiltro0 = new QWidget(barra);
    r.PanelFiltro0->setObjectName(QStringLiteral("PanelFiltro0"));
    r.PanelFiltro0->setFixedWidth(64);
    auto* l0 = new QVBoxLayout(r.PanelFiltro0);
    l0->setContentsMargins(0, 0, 0, 0);
    auto* filtro = new QLabel(QStringLiteral("Filtro"), r.PanelFiltro0);
    filtro->setObjectName(QStringLiteral("LegendaFiltro"));
    filtro->setAlignment(Qt::AlignCenter);
    QFont f = filtro->font();
    f.setBold(true);
    filtro->setFont(f);
    l0->addWidget(filtro);
    r.linha->addWidget(r.PanelFiltro0);

    r.PanelFiltro1 = new QWidget(barra);
    r.PanelFiltro1->setObjectName(QStringLiteral("PanelFiltro1"));
    // 336 wide, wider when the subclass's caption needs it and the bar has room; in a narrow tab
    // the caption wraps onto a second line: it always shows whole.
    r.PanelFiltro1->setMinimumWidth(336);
    r.PanelFiltro1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* l1 = new QVBoxLayout(r.PanelFiltro1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->setSpacing(1);
    r.Label1 = new QLabel(r.PanelFiltro1);
    r.Label1->setObjectName(QStringLiteral("Label1"));
    r.Label1->setWordWrap(true);
    // The filter text is forced to upper case and limited to 60.
    r.frFiltro = new EditTexto(EditTexto::Caixa::Maiusculas, 60, r.PanelFiltro1);
    r.frFiltro->setObjectName(QStringLiteral("frFiltro"));
    l1->addWidget(r.Label1);
    l1->addWidget(r.frFiltro);
    r.linha->addWidget(r.PanelFiltro1);

    r.PanelFiltro2 = new QWidget(barra);
    r.PanelFiltro2->setObjectName(QStringLiteral("PanelFiltro2"));
    auto* l2 = new QVBoxLayout(r.PanelFiltro2);
    l2->setContentsMargins(0, 0, 0, 0);
    // The empty text makes this an icon-only button, which is then enlarged to 50×44 with a
    // 28-pixel icon.
    r.BotaoFiltrar = botao(r.PanelFiltro2, QStringLiteral("BotaoFiltrar"), QStringLiteral("filtrar"), QString(),
                           QStringLiteral("Filtra os registros."));
    r.BotaoFiltrar->setFixedSize(50, 44);
    r.BotaoFiltrar->setIconSize(QSize(28, 28));
    l2->addWidget(r.BotaoFiltrar);
    r.linha->addWidget(r.PanelFiltro2);
    // The trailing stretch keeps the three panels packed to the left.
    r.linha->addStretch(1);
    return r;
}

QLabel* rotuloSemRegistros(QWidget* pai)
{
    auto* l = new QLabel(textoSemRegistros(), pai);
    l->setObjectName(QStringLiteral("LblPesq"));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    // The font is bold and 1.2 times the inherited size; for example, 10 pt becomes 12 pt. The
    // label starts hidden until a caller shows it.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    l->hide();
    return l;
}

void ordenaPorTitulo(TabelaMemoria* tabela, const QString& campo, QString& vDirecaoIndice)
{
    // vDirecaoIndice is passed by reference, so the sort direction state stays with the caller
    // between clicks.
    GradeDados::ordenaPorTitulo(tabela, campo, vDirecaoIndice);
}

} // namespace ComponentesModelo
