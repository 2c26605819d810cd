#pragma once
#include <string>

#include "board/board.hpp"
#include "keyboard/key_source.hpp"

// What the form says of an answer its kind does not take: the board's
// words (words.refused_*), with the answer's choices and bounds in them.
std::string refusal_words(const Board& board, const AnswerRule& rule, Refusal refusal);

// The check of one answer's line: its preset, and the words of what it
// refuses (nothing for free text that takes anything).
AnswerCheck answer_check(const Board& board, const AnswerRule& rule);
