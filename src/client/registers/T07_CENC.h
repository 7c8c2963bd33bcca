/*
 * Declares the cost-centre register's forms as thin subclasses of the generic name-register forms.
 * Each passes T07_CENC::definicao() to its base, so the four forms share one definition. The
 * browse window overrides three factories to choose which include, edit and report forms it opens.
 */
#pragma once
// The cost-centre register: browse window (tab "Centro de Custo"), include and edit panels, list report.
#include "RegistroNome.h"

namespace T07_CENC {
const DefRegistroNome& definicao();
}

class TFormT07_CENC_Inclui : public TRegistroNome_Inclui {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Inclui(QWidget* pai = nullptr) : TRegistroNome_Inclui(T07_CENC::definicao(), pai) {}
};

class TFormT07_CENC_Altera : public TRegistroNome_Altera {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Altera(QWidget* pai = nullptr) : TRegistroNome_Altera(T07_CENC::definicao(), pai) {}
};

class TFormT07_CENC_Relat1 : public TRegistroNome_Relat1 {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Relat1(QWidget* pai = nullptr) : TRegistroNome_Relat1(T07_CENC::definicao(), pai) {}
};

class TFormT07_CENC_Exclui : public TRegistroNome_Exclui {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Exclui(QWidget* pai = nullptr) : TRegistroNome_Exclui(T07_CENC::definicao(), pai) {}

protected:
    // The created forms start with no parent, since the constructors' default is used.
    TModelo_Inclui* CriaInclusao() override { return new TFormT07_CENC_Inclui; }
    TModelo_Altera* CriaAlteracao() override { return new TFormT07_CENC_Altera; }
    TModeloRelatorio* CriaRelatorio() override { return new TFormT07_CENC_Relat1; }
};
