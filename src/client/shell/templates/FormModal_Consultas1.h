#pragma once
// TFormModal_Consultas1: the modal look-up template. The user types a filter, lists the matching
// records and picks one by a double click, Enter on the grid or OK; Esc or "Fechar" closes with no
// choice. It is centred on the main window, without border icons, and asks the main window for
// the overlay while it is up (vFlagModal).
//
// Layout: Panel1 (filter bar, 46 high: PanelFiltro0 "Filtro", PanelFiltro1 with Label1 above
// frFiltro, PanelFiltro2 with BotaoFiltrar), DBGrid1 over DSconsulta / MemTable1 (hidden until a
// filter finds rows) with LblPesq in its place, Panel3 (52 high) with BotaoOK at the left (the
// default button, hidden until a filter finds rows; hint from the subclass) and BotaoFechar at
// the right.
//
// A subclass gives the caption, Label1's text, BotaoOK's hint and the grid's columns, and
// overrides BotaoFiltrarClick: the template's step, its table's query into MemTable1, then
// ConfiguraGrid() (a failure is shown as an error and the focus returns to frFiltro by itself).
//
// The caller's contract:
//     TFormT04_MATE_Consul consulta;             // owner: the main window
//     consulta.exec();
//     if (consulta.TemEscolha())                 // MemTable1 open and standing on a row
//         numero = consulta.MemTable1->comoInteiro("T04_NumMaterial");
#include "platform/dataset/TabelaMemoria.h"

#include <QDialog>
#include <QString>

#include <functional>

class EditTexto;
class FonteDados;
class GradeDados;
class QLabel;
class QPushButton;

class TFormModal_Consultas1 : public QDialog {
    Q_OBJECT
public:
    // Without a parent the main window is the owner (the window is centred on it).
    explicit TFormModal_Consultas1(QWidget* pai = nullptr);
    ~TFormModal_Consultas1() override;

    // ---- components (objectName = member name) ----
    QWidget* Panel1;
    QWidget* PanelFiltro0;
    QWidget* PanelFiltro1;
    QWidget* PanelFiltro2;
    QLabel* Label1;
    EditTexto* frFiltro;
    QPushButton* BotaoFiltrar;
    GradeDados* DBGrid1;
    QLabel* LblPesq;
    QWidget* Panel3;
    QPushButton* BotaoOK;
    QPushButton* BotaoFechar;
    FonteDados* DSconsulta;
    TabelaMemoria* MemTable1;   // the records found; after the window closes, the choice

    QString vDirecaoIndice;     // "" or "DESC"

    // After the window closed: a record was chosen (MemTable1 open, standing on a row).
    bool TemEscolha() const;

public slots:
    virtual void BotaoFiltrarClick();       // hides DBGrid1 and LblPesq
    virtual void DBGrid1DblClick();         // ends the window with OK (only while rows are listed)
    virtual void BotaoFecharClick();        // closes MemTable1 (no choice) and ends with Cancel
    virtual void DBGrid1TitleClick(const QString& campo);   // as in the browse template

    void reject() override;   // Esc and the close box: BotaoFecharClick
    void done(int resultado) override;   // FormClose: settles the row, clears the overlay flag

protected:
    // Binds DBGrid1 to DSconsulta; with rows shows BotaoOK and the grid and focuses the grid,
    // otherwise hides BotaoOK, shows LblPesq and focuses frFiltro.
    void ConfiguraGrid();
    // Runs a step guarded: a failure is shown as an error and the focus goes to frFiltro.
    bool ExecutaPasso(const std::function<void()>& passo);

    void showEvent(QShowEvent* evento) override;

private:
    bool m_pediuSobreposicao = false;
    bool m_fechando = false;
};
