hfetch(usecon) gdp
hlabel(usecon) gdp
hconvert usecon conv
