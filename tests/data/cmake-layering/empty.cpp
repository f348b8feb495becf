// Empty translation unit for the layer-check fixture.
