// The Chapters menu and the seek bar's chapter ticks.
#include "window/TForm2.h"
#include "window/chapters/ChapterList.h"

void TForm2::RefreshChapters()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    m_chapters->show(player->Chapters(), player->GetChapter(), player->GetVideoLenInMs(),
        [this](int index) { guarded([this, index] { ChapterClick(index); }); });
}

void TForm2::ChapterClick(int index)
{
    FmxPasLibVlcPlayer1->SetChapter(index);
    m_chapters->setCurrent(index);
}
