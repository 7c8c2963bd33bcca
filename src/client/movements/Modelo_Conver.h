#pragma once
// TModeloConversao: what the two conversion windows share (a purchase order into an entry,
// TFormT10_PEDI_Conver; a requisition into an exit, TFormT14_REQU_Conver). A modal window without
// border icons, centred on the main window, with the overlay behind it; Esc, the close button and the
// close box close it without saving. Layout, top to bottom: the header area (the source document's
// row through DSaltera and the new document's boxes), the caption "Informe o lote/validade de cada
// item abaixo:" above the item grid DBGrid2 (over DataSourceDet), the item area, and the bottom bar
// with BotaoOK (save) and BotaoFechar.
//
// The browse window sets vNumero (the source document's number) and binds DSaltera to its list,
// filtered to that document and in edit state, before it shows the window with exec(); FormShow runs
// on the first show. After a successful save vNumero holds the new document's number, the new
// document's note is shown (ImprimeNota) and the window closes. Once the save has been answered the
// window never saves again: OK is disabled and the window closes whatever happens afterwards.
#include "platform/dataset/TabelaMemoria.h"

#include <QDialog>
#include <QString>

#include <functional>

class FonteDados;
class GradeDados;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TModeloNota;

class TModeloConversao : public QDialog {
    Q_OBJECT
public:
    // Without a parent the main window is the owner (the window is centred on it).
    explicit TModeloConversao(QWidget* pai = nullptr);
    ~TModeloConversao() override;

    // ---- components (objectName = member name) ----
    QWidget* PanelCabecalho;        // header area (the subclass fills CampoCabecalho's grid)
    QLabel* LabelItens;             // "Informe o lote/validade de cada item abaixo:"
    GradeDados* DBGrid2;            // the new document's items: read-only, whole row, no tab stop
    QWidget* PanelItem;             // item area (the subclass fills it)
    QWidget* PanelBotoes;           // bottom bar
    QPushButton* BotaoOK;           // "Grava informações no banco de dados."
    QPushButton* BotaoFechar;       // picture only

    FonteDados* DSaltera;           // the source document's row (the browse window's list)
    TabelaMemoria* MemTable1;       // the new document's header
    FonteDados* DSMemTable1;
    FonteDados* DataSourceDet;      // over the new document's items (the subclass's table)

    QString vNumero;                // the source's number; after the save, the new document's
    int Tag = 0;                    // the item check under way (focus after a failure)

    // True once the new document was saved.
    bool Convertida() const { return m_convertida; }

public slots:
    virtual void FormShow() {}
    virtual void BotaoOKClick() = 0;
    virtual void BotaoFecharClick();
    void reject() override;         // Esc (FormKeyDown) and the close box: closes without saving

protected:
    // The header's layout: a grid the subclass places its captioned boxes in.
    QGridLayout* GradeCabecalho() const { return m_cabecalho; }
    // The item area's layout.
    QGridLayout* GradeItem() const { return m_item; }
    // A caption above a control, as one widget.
    static QWidget* Rotulado(const QString& texto, QWidget* controle);

    // The source row back into edit after its pending change is dropped; the header likewise.
    void ReeditaLinhas();
    // The new document's header takes the boxes (<prefixo>_Obs1, _Obs2, _Data, _NF) and is posted;
    // so is a pending change of the source row.
    void GravaCabecalho(const QString& prefixo, const QString& obs1, const QString& obs2, const QDate& data,
                        const QString& nf);
    // The first item without a lot: "É necessário informar o lote/validade do material \r" + its name.
    static void VerificaLotes(const TabelaMemoria& itens);
    // What follows a save the server answered (vNumero already holds the new number): OK is disabled
    // for good, the source row goes back into edit, the toast "Conversão realizada com sucesso.", the
    // new document's note (ImprimeNota) and the close. A failure on the way is shown; the window still
    // closes, so the document is never saved twice.
    void ConcluiConversao(const std::function<TModeloNota*()>& criaNota);
    // Shows the note of vNumero modally (it previews at once); a failure there is shown as an error.
    void ImprimeNota(const std::function<TModeloNota*()>& criaNota);

    // Puts the focus on a control when it can take it.
    static bool Foca(QWidget* controle);

    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;

private:
    QGridLayout* m_cabecalho;
    QGridLayout* m_item;
    bool m_mostrada = false;
    bool m_pediuSobreposicao = false;
    bool m_convertida = false;
};
