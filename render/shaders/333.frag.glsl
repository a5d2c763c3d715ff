#version 450
// Shadow map: depth only (the effect binds no pixel program; this one writes nothing).
void main() {}
