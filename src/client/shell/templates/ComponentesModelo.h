#pragma once
// Small pieces shared by the window templates: their pictures, picture buttons, the filter bar
// ("Filtro" | caption above the filter box | filter button) and the title-click sort.
#include <QIcon>
#include <QString>

class EditTexto;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class TabelaMemoria;

namespace ComponentesModelo {

// A picture of the templates (":/modelos/icones/<nome>.svg"): incluir, alterar, excluir,
// imprimir, converter, fechar, filtrar, retorna, ok, cancelar, gravar; drawn in the style's colour
// @`cor` (the button text by default).
QIcon icone(const QString& nome, const QString& cor = QStringLiteral("botaoTexto"));

// A push button with a picture and a hint; the name becomes its objectName.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& icone, const QString& texto,
                   const QString& dica);

// The filter bar: PanelFiltro0 ("Filtro", 64 wide), PanelFiltro1 (336 wide, or as wide as a longer
// caption: Label1 above frFiltro, capitals, at most 60 characters) and PanelFiltro2 (BotaoFiltrar, 50 x 44). The pieces are
// returned through the pointers; the bar's layout is `linha`.
struct BarraFiltro {
    QWidget* PanelFiltro0 = nullptr;
    QWidget* PanelFiltro1 = nullptr;
    QWidget* PanelFiltro2 = nullptr;
    QLabel* Label1 = nullptr;
    EditTexto* frFiltro = nullptr;
    QPushButton* BotaoFiltrar = nullptr;
    QHBoxLayout* linha = nullptr;
};
BarraFiltro montaBarraFiltro(QWidget* barra);

// The label shown instead of the grid when a filter finds nothing.
QLabel* rotuloSemRegistros(QWidget* pai);
inline QString textoSemRegistros() { return QStringLiteral("Não existem registros que atendam ao filtro solicitado."); }

// The title-click sort of the browse and look-up windows: the direction belongs to the window
// (`vDirecaoIndice`, "" or "DESC"): the first click sorts descending and every click flips it,
// whichever column is clicked. Nothing happens on a closed table.
void ordenaPorTitulo(TabelaMemoria* tabela, const QString& campo, QString& vDirecaoIndice);

} // namespace ComponentesModelo
