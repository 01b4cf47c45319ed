// The system's colour and font choosers, for the note's colours and font.
#ifndef JOTLET_COMMANDS_CHOOSERS_H
#define JOTLET_COMMANDS_CHOOSERS_H

void chooseFontColor();
void chooseBackColor();
void chooseFont();

#endif
