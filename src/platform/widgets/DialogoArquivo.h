#pragma once
// The program's file dialogs: Qt's own dialog (the same on every desktop, not the desktop's), in
// Portuguese whatever the system's language, at a size where its columns and side entries read
// whole. The list says "Pasta" and "Arquivo PDF" for the kind of an entry, sizes as "52,3 kB" and
// dates as "dd/mm/aaaa hh:mm"; the columns are wide enough for the longest of such texts and the
// name takes the rest.
#include <QFileDialog>
#include <QString>

namespace DialogoArquivo {

// Sets a dialog up as the program's own: Qt's dialog, the Portuguese list, its size and columns.
// Call before showing it.
void prepara(QFileDialog* dialogo);

// As QFileDialog::getOpenFileName / getSaveFileName / getExistingDirectory, with a prepared dialog;
// "" when the user cancels.
QString abre(QWidget* pai, const QString& titulo, const QString& pasta, const QString& filtro,
             QFileDialog::Options opcoes = {});
QString salva(QWidget* pai, const QString& titulo, const QString& sugestao, const QString& filtro);
QString escolhePasta(QWidget* pai, const QString& titulo, const QString& pasta);

// A name chosen to save a file of a kind ("xls", "pdf"), with the kind's extension added when the
// name does not end in it (in any letter case), so that the desktop opens the file as what it is;
// "" (cancelled) stays "".
QString comExtensao(const QString& arquivo, const QString& extensao);

}
