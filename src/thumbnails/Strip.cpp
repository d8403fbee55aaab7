// The thumbnail strip: its toggle and its runs.
#include "ui/TForm2.h"

#include <QListWidget>

void TForm2::Action3Execute()
{
    ListView1->setVisible(ListView1->isHidden());
    Action3->setChecked(!ListView1->isHidden());
    if (!ListView1->isHidden())
        Thumbnail();
}

void TForm2::Thumbnail()
{
    ListView1->clear();
}
