#pragma once

#include <QWidget>

#include <functional>

// Makes a screen for the navigator. Screens that lead to one another hold makers instead of
// building each other, so that each needs to know only what it shows.
using ScreenMaker = std::function<QWidget*()>;
