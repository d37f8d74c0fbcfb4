import QtQuick
import Mindwick

// Three sound-wave arcs; a bright band travels outwards while `active` (still when calm).
WavesPainter {
    color: Theme.colors.primary
    calm: Theme.calm
}
