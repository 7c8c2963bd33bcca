#pragma once
// The program's file dialogs: Qt's own dialog (the same on every desktop, not the desktop's), in
// Portuguese whatever the system's language, at a size where its columns and side entries read
// whole. The list says "Pasta" and "Arquivo PDF" for the kind of an entry, sizes as "52,3 kB" and
// dates as "dd/mm/aaaa hh:mm"; the columns are wide enough for the longest of such texts and the
// name takes the rest.
#include <QFileDialog>
#include <QString>

#include <functional>

namespace DialogoArquivo {

// Sets a dialog up as the program's own: Qt's dialog, the Portuguese list, its size and columns.
// Call before showing it.
void prepara(QFileDialog* dialogo);

// As QFileDialog::getOpenFileName / getSaveFileName / getExistingDirectory, with a prepared dialog;
// "" when the user cancels.
QString abre(QWidget* pai, const QString& titulo, const QString& pasta, const QString& filtro,
             QFileDialog::Options opcoes = {});
// The save dialog does not ask about an existing name itself: the name the file is written under is
// known only after comExtensao, and nomeParaGravar asks about that one.
QString salva(QWidget* pai, const QString& titulo, const QString& sugestao, const QString& filtro);
QString escolhePasta(QWidget* pai, const QString& titulo, const QString& pasta);

// A name chosen to save a file of a kind ("xls", "pdf"), with the kind's extension added when the
// name does not end in it (in any letter case), so that the desktop opens the file as what it is;
// "" (cancelled) stays "".
QString comExtensao(const QString& arquivo, const QString& extensao);

// A yes/no question put to the user; true for Yes.
using Pergunta = std::function<bool(const QString& texto)>;
// The question asked before an existing file is replaced: "O arquivo estoque.pdf já existe.\rDeseja
// substituí-lo ?".
QString textoSubstituir(const QString& arquivo);
// The name a file of a kind is written under (comExtensao's), once the user agrees to replace a file of
// that name, whatever name was typed ("estoque" over an existing "estoque.pdf" asks too); "" when the name
// is empty (cancelled) or the user does not want the file replaced. A name the dialog itself asked about
// (`jaPerguntado`: the print dialog asks about the name as typed) is not asked about again.
QString nomeParaGravar(const QString& escolhido, const QString& extensao, const Pergunta& pergunta,
                       const QString& jaPerguntado = {});

}
